#pragma once
// Member declarations of the engine's value kinds, so that records holding
// vectors, colours, rectangles, boxes, rotations and curves map like any other
// record: public fields by name, e.g. {"x":1,"y":2,"z":0}; a curve is
// {"keys":[{"time":0,"value":1,"inTangent":0,"outTangent":0}, ...]}.
// Included by the mapping itself, so every record sees them.

#include "foundation/json/Record.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Curve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector3Int.h"

KELVO_EXTERNAL_RECORD(Engine::Vector2, KELVO_FIELD(x), KELVO_FIELD(y))
KELVO_EXTERNAL_RECORD(Engine::Vector3, KELVO_FIELD(x), KELVO_FIELD(y), KELVO_FIELD(z))
KELVO_EXTERNAL_RECORD(Engine::Vector3Int, KELVO_FIELD(x), KELVO_FIELD(y), KELVO_FIELD(z))
KELVO_EXTERNAL_RECORD(Engine::Quaternion, KELVO_FIELD(x), KELVO_FIELD(y), KELVO_FIELD(z), KELVO_FIELD(w))
KELVO_EXTERNAL_RECORD(Engine::Color, KELVO_FIELD(r), KELVO_FIELD(g), KELVO_FIELD(b), KELVO_FIELD(a))
KELVO_EXTERNAL_RECORD(Engine::Color32, KELVO_FIELD(r), KELVO_FIELD(g), KELVO_FIELD(b), KELVO_FIELD(a))
KELVO_EXTERNAL_RECORD(Engine::Rect, KELVO_FIELD(x), KELVO_FIELD(y), KELVO_FIELD(width), KELVO_FIELD(height))
KELVO_EXTERNAL_RECORD(Engine::Bounds, KELVO_FIELD(center), KELVO_FIELD(extents))
KELVO_EXTERNAL_RECORD(Engine::CurveKey, KELVO_FIELD(time), KELVO_FIELD(value), KELVO_FIELD(inTangent),
                      KELVO_FIELD(outTangent))
KELVO_EXTERNAL_RECORD(Engine::Curve, Property("keys", &Engine::Curve::Keys, &Engine::Curve::SetKeys))
