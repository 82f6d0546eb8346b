#pragma once
// The JSON library in one include: the tree (JSONNode, JSONClass, JSONArray,
// JSONData, JSONLazyCreator), its errors and the parser. See JSONNode.h for
// the text model, ownership and placeholder rules.

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/JSONException.h"
#include "foundation/json/JSONLazyCreator.h"
#include "foundation/json/JSONNode.h"

namespace Kelvo::JSON
{

// Same as JSONNode::Parse.
inline JSONNodePtr Parse(std::string_view text) { return JSONNode::Parse(text); }

} // namespace Kelvo::JSON
