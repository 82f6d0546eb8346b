#pragma once
// Between the JSON tree and the cloud database's attribute values, in the
// database's published JSON form ({"S":...}, {"N":"1.5"}, {"BOOL":...},
// {"NULL":true}, {"M":{...}}, {"L":[...]}, and on reading {"NS":[...]},
// {"SS":[...]}). Conversion problems are written to the standard output and
// give no value; nothing here throws for them.

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"

namespace Kelvo::JSON
{

class AttributeValueJSONConverter
{
  public:
    // A map of name to attribute value (an object of attribute-value objects).
    static JSONClassPtr FromJObject(const JSONClassPtr& object);
    static JSONArrayPtr FromJArray(const JSONArrayPtr& array);
    // The attribute value of a data node; null for another kind.
    static JSONClassPtr FromJValue(const JSONNodePtr& data);
    // Any node: an object to M, an array to L, data by FromJValue.
    static JSONClassPtr FromNode(const JSONNodePtr& node);

    static JSONClassPtr ToJObject(const JSONClassPtr& attributes);
    static JSONArrayPtr ToJArray(const JSONArrayPtr& attributes);
    // The JSON node of one attribute value; null when it converts to none.
    static JSONNodePtr ToJValue(const JSONClassPtr& attribute);
};

} // namespace Kelvo::JSON
