import datetime
from unittest import mock
from botocore.auth import SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials
AK, SK = 'AKIAIOSFODNN7EXAMPLE', 'wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY'
SESSION_AK, TOKEN = 'ASIAIOSFODNN7EXAMPLE', 'IQoJb3JpZ2luX2VjEXAMPLE//session+token/with=signs'
put = ('{"TableName":"RavikUserProgress","Item":{"id":{"S":"eu-west-1:4f0c"},"name":{"S":"J\u00fcrgen"},'
       '"generation":{"N":"1"}},"ExpressionAttributeNames":{"#id":"id"},'
       '"ConditionExpression":"attribute_not_exists(#id)"}')
scan = ('{"TableName":"RavikRemoteConfig","FilterExpression":"#platform = :platform AND #generation <> :generation",'
        '"ExpressionAttributeNames":{"#platform":"platform","#generation":"generation"},'
        '"ExpressionAttributeValues":{":platform":{"S":"Android"},":generation":{"N":"0"}}}')
cases = [
 ('https://dynamodb.eu-west-1.amazonaws.com/', 'dynamodb', SESSION_AK, TOKEN, put,
  {'content-type': 'application/x-amz-json-1.0', 'x-amz-target': 'DynamoDB_20120810.PutItem'}),
 ('https://dynamodb.eu-west-1.amazonaws.com/', 'dynamodb', AK, None, scan,
  {'content-type': 'application/x-amz-json-1.0', 'x-amz-target': 'DynamoDB_20120810.Scan'}),
 ('https://lambda.eu-west-1.amazonaws.com/2015-03-31/functions/FunctionRavikUnified%3Av3/invocations', 'lambda',
  SESSION_AK, TOKEN, '{"mode":10}',
  {'content-type': 'application/json', 'x-amz-invocation-type': 'RequestResponse'}),
]
class FixedDT(datetime.datetime):
    @classmethod
    def utcnow(cls): return datetime.datetime(2024,1,2,3,4,5)
    @classmethod
    def now(cls, tz=None): return datetime.datetime(2024,1,2,3,4,5, tzinfo=tz)
for url, service, ak, token, payload, headers in cases:
    headers = dict(headers, host=url.split('/')[2])
    req = AWSRequest(method='POST', url=url, data=payload.encode('utf-8'), headers=headers)
    auth = SigV4Auth(Credentials(ak, SK, token), service, 'eu-west-1')
    with mock.patch('botocore.auth.datetime.datetime', FixedDT):
        auth.add_auth(req)
    a = req.headers['Authorization']; del req.headers['Authorization']
    cr = auth.canonical_request(req); req.headers['Authorization'] = a
    sts = auth.string_to_sign(req, cr)
    print('URL', url); print('CR', repr(cr)); print('STS', repr(sts)); print('AUTH', req.headers['Authorization']); print()
