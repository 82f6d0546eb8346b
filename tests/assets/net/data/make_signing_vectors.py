import datetime
from unittest import mock
from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials
AK, SK = 'AKIAIOSFODNN7EXAMPLE', 'wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY'
cases = [
 ('https://ravik-content.s3.eu-central-1.amazonaws.com/android/manifests/20230315143005123/manifest.json', 'eu-central-1'),
 ('https://ravik-content.s3.eu-central-1.amazonaws.com/android/bundles/7/ui%20atlas%2B1.bundle', 'eu-central-1'),
 ('https://ravik.fra1.digitaloceanspaces.com/android/bundles/3/levels', 'region'),
]
class FixedDT(datetime.datetime):
    @classmethod
    def utcnow(cls): return datetime.datetime(2024,1,2,3,4,5)
    @classmethod
    def now(cls, tz=None): return datetime.datetime(2024,1,2,3,4,5, tzinfo=tz)
for url, region in cases:
    host = url.split('/')[2]
    req = AWSRequest(method='GET', url=url, headers={'host': host})
    auth = S3SigV4Auth(Credentials(AK, SK), 's3', region)
    with mock.patch('botocore.auth.datetime.datetime', FixedDT):
        auth.add_auth(req)
    a = req.headers['Authorization']; del req.headers['Authorization']
    cr = auth.canonical_request(req); req.headers['Authorization'] = a
    sts = auth.string_to_sign(req, cr)
    print('URL', url); print('CR', repr(cr)); print('STS', repr(sts)); print('AUTH', req.headers['Authorization']); print('DATE', req.headers['X-Amz-Date'], req.headers['X-Amz-Content-SHA256']); print()
