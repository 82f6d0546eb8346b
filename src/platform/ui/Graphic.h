#pragma once
// The base of everything a canvas draws: a colour, whether it catches pointer ray
// casts over its rectangle, and the mesh it builds into a vertex list. Marking the
// vertices dirty makes the next read of Mesh() (or Canvas updates through
// RebuildDirty) build the mesh again: OnPopulateMesh fills the list (a quad over
// the rectangle by default), then every active mesh modifier on the object
// rewrites it. Nothing is drawn: the mesh is state that tests and effects read.

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/ui/VertexHelper.h"

namespace Engine
{

class Canvas;
class RectTransform;

// Components that rewrite the vertices of the graphic on their object.
class IMeshModifier
{
  public:
    virtual ~IMeshModifier() = default;
    virtual void OnMeshModify(VertexHelper& vh) = 0;
};

class Graphic : public Component
{
  public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    Color GetColor() const { return color; }
    void SetColor(Color value);
    // The material drawn with; null: the default UI material.
    const MaterialPtr& GetMaterial() const { return material; }
    void SetMaterial(MaterialPtr value);
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }

    RectTransform* GetRectTransform() const;
    // The nearest canvas at or above the graphic's object.
    Canvas* GetCanvas() const;
    // Drawn: active and enabled under a drawn canvas.
    bool IsDrawn() const;
    // Whether a pointer at that screen point hits this graphic (its rectangle and
    // the masks above it; groups and canvases are the ray cast's business).
    virtual bool Raycast(Vector2 screenPoint) const;

    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    void SetAllDirty()
    {
        SetVerticesDirty();
        SetMaterialDirty();
    }
    bool VerticesDirty() const { return verticesDirty; }
    // The built mesh, rebuilt first when dirty.
    const VertexHelper& Mesh();
    // Builds the mesh now.
    void Rebuild();
    // How many times the mesh was built.
    int RebuildCount() const { return rebuildCount; }
    int MaterialDirtyCount() const { return materialDirtyCount; }

    // Rebuilds every dirty graphic of the current runtime.
    static void RebuildDirty();

    void OnCreate() override;

  protected:
    // Fills the vertex list; the default is one quad over the rectangle in the
    // graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void AddRectQuad(VertexHelper& vh, Color32 tint) const;

  private:
    Color color = Color::White();
    MaterialPtr material;
    bool raycastTarget = true;
    bool verticesDirty = true;
    int rebuildCount = 0;
    int materialDirtyCount = 0;
    VertexHelper mesh;
};

// A picture from a texture atlas, addressed by name.
struct Sprite
{
    std::string name;
    float width = 0.0f;
    float height = 0.0f;
};

class Image : public Graphic
{
  public:
    enum class Type
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };

    Image() = default;
    Image(const Image&) = default;

    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<const Sprite> value);
    Type GetType() const { return type; }
    void SetType(Type value);
    // 0..1; values outside are clamped.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value);
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value) { preserveAspect = value; }
    // Sets the rectangle to the sprite's size.
    void SetNativeSize();

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
};

enum class TextAnchor
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
    // Placements of rich text labels: against the first line's baseline, the
    // middle of its lower-case letters and the top of its capitals; justified.
    BaselineLeft = 9,
    BaselineCenter = 10,
    BaselineRight = 11,
    MidlineLeft = 12,
    MidlineCenter = 13,
    MidlineRight = 14,
    CaplineLeft = 15,
    CaplineCenter = 16,
    CaplineRight = 17,
    Justified = 18,
};

// A text label: its text, alignment, font size and right-to-left flag.
class TextLabel : public Graphic
{
  public:
    TextLabel() = default;
    TextLabel(const TextLabel&) = default;

    const std::string& Text() const { return text; }
    void SetText(std::string value);
    TextAnchor Alignment() const { return alignment; }
    void SetAlignment(TextAnchor value);
    bool RightToLeft() const { return rightToLeft; }
    void SetRightToLeft(bool value);
    float FontSize() const { return fontSize; }
    void SetFontSize(float value);

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    std::string text;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool rightToLeft = false;
    float fontSize = 36.0f;
};

// Clips the pointer ray casts (and, in a drawing engine, the drawing) of its
// subtree to its rectangle. Mask works through the graphic on its object;
// RectMask2D needs none.
class Mask : public Component
{
  public:
    Mask() = default;
    Mask(const Mask&) = default;
    bool ShowMaskGraphic() const { return showMaskGraphic; }
    void SetShowMaskGraphic(bool value) { showMaskGraphic = value; }

  private:
    bool showMaskGraphic = true;
};

class RectMask2D : public Component
{
  public:
    RectMask2D() = default;
    RectMask2D(const RectMask2D&) = default;
};

} // namespace Engine
