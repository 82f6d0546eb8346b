/*
 * Registers a factory that reads the component's fields into a plain record first, then hands the
 * rectangle list to a newly added surface. The mapping for the rectangle's four edges is declared
 * here, outside its own type.
 */
#include "foundation/content/NavSurfaceData.h"

#include <vector>

#include "foundation/content/RecordFields.h"
#include "foundation/json/Record.h"
#include "platform/engine/Object.h"
#include "platform/navigation/NavSurface.h"

KELVO_EXTERNAL_RECORD(Engine::NavRect, KELVO_FIELD(minX), KELVO_FIELD(minZ), KELVO_FIELD(maxX), KELVO_FIELD(maxZ))

namespace Kelvo::Content
{

namespace
{
struct SurfaceFields
{
    std::vector<Engine::NavRect> rects;
    KELVO_RECORD(SurfaceFields, KELVO_FIELD(rects))
};
} // namespace

void RegisterNavSurface()
{
    ComponentRegistry::Register("NavSurface",
                                [](Engine::Object& object, const JSON::JSONNodePtr& fields,
                                   const ComponentRegistry::FieldReport& report) -> Engine::Component*
                                {
                                    SurfaceFields data;
                                    // Without a "rects" member the list stays empty, and the
                                    // surface is still added. A member that cannot be read goes to
                                    // the report.
                                    RecordFields::Apply(data, fields, report);
                                    auto* surface = object.AddComponent<Engine::NavSurface>();
                                    surface->Rects() = data.rects;
                                    return surface;
                                });
}

} // namespace Kelvo::Content
