#pragma once
// The walkable ground of a scene written as data: a "NavSurface" component
// whose `rects` are rectangles on the ground plane,
//
//   {"type":"NavSurface","fields":{"rects":[{"minX":-6,"minZ":-20,"maxX":6,"maxZ":20}]}}

namespace Kelvo::Content
{

// Registers the "NavSurface" component type.
void RegisterNavSurface();

} // namespace Kelvo::Content
