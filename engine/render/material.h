#pragma once
// A material: a shader name and named colour, float and texture properties,
// each texture with its own offset and scale. Renderers share materials
// through shared pointers, so a change to a shared material shows on every
// renderer that uses it; MeshRenderer::material() hands out a private copy.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/render/color.h"
#include "engine/render/texture.h"

namespace engine {

struct TextureSlot {
    std::shared_ptr<const Texture> texture; // may be null: offset and scale still apply
    Vec2 offset{0.0f, 0.0f};
    Vec2 scale{1.0f, 1.0f};
};

class Material {
  public:
    // Property names the renderer reads for the common case.
    static constexpr std::string_view kMainColor = "color";
    static constexpr std::string_view kMainTexture = "mainTexture";
    // A float from 0 to 1: how much of the material's own colour shows through
    // the light's shading, so an animated emission makes it glow and fade.
    static constexpr std::string_view kEmission = "emission";

    // A new material has a white main colour and nothing else.
    explicit Material(std::string shader = "standard", std::string name = {});
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // A copy with every property and a new id, named "<name> (Instance)".
    std::shared_ptr<Material> clone() const;

    // Stable for the material's life; copies get their own.
    std::uint64_t id() const { return id_; }
    // Increases on every property change, so a renderer re-uploads only then.
    std::uint64_t changeStamp() const { return stamp_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string shader);

    // Colours. An absent property reads transparent black.
    void setColor(std::string_view property, const Color& color);
    Color color(std::string_view property) const;
    bool hasColor(std::string_view property) const;
    void setColor(const Color& color) { setColor(kMainColor, color); }
    Color color() const { return color(kMainColor); }

    // Floats. An absent property reads 0.
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    bool hasFloat(std::string_view property) const;

    // Textures, with offset and scale per property. Setting an offset or a
    // scale on a property without a texture creates the slot, so animated
    // offsets can be set up before the texture arrives.
    void setTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> texture(std::string_view property) const;
    bool hasTexture(std::string_view property) const;
    void setTextureOffset(std::string_view property, const Vec2& offset);
    Vec2 textureOffset(std::string_view property) const; // (0, 0) when absent
    void setTextureScale(std::string_view property, const Vec2& scale);
    Vec2 textureScale(std::string_view property) const; // (1, 1) when absent
    void setMainTexture(std::shared_ptr<const Texture> t) {
        setTexture(kMainTexture, std::move(t));
    }
    std::shared_ptr<const Texture> mainTexture() const { return texture(kMainTexture); }

    // How much of the light's shading the renderer applies: 0 for an "unlit"
    // shader, else 1 - emission (clamped to 0..1; a NaN counts as 0).
    float lightingShare() const;

    // Everything, for the renderer.
    using Colors = std::map<std::string, Color, std::less<>>;
    using Floats = std::map<std::string, float, std::less<>>;
    using Textures = std::map<std::string, TextureSlot, std::less<>>;
    const Colors& colors() const { return colors_; }
    const Floats& floats() const { return floats_; }
    const Textures& textures() const { return textures_; }

  private:
    TextureSlot& slot(std::string_view property);

    std::uint64_t id_;
    std::uint64_t stamp_ = 1;
    std::string shader_;
    std::string name_;
    Colors colors_;
    Floats floats_;
    Textures textures_;
};

} // namespace engine
