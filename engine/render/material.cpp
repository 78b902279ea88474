/*
 * Stores a material's colours, floats and texture slots by name, and raises a stamp on each
 * property or shader write so that a renderer can compare numbers instead of contents. Readers
 * fall back to a fixed value and create no entry. The texture setters all go through slot(), which
 * creates and stamps in one place.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/render/render_id.h"

namespace engine {

Material::Material(std::string shader, std::string name)
    : id_(nextRenderId()), shader_(std::move(shader)), name_(std::move(name)) {
    colors_.emplace(std::string(kMainColor), Color::white());
}

std::shared_ptr<Material> Material::clone() const {
    // The constructor gives the copy its own id and a stamp that starts again at 1, so stamps
    // compare only within one id. Textures stay shared, as only their pointers are copied.
    auto copy = std::make_shared<Material>(shader_, name_ + " (Instance)");
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    copy->textures_ = textures_;
    return copy;
}

float Material::lightingShare() const {
    // Matches anywhere in the name, case-sensitively, and wins over any emission.
    if (shader_.find("unlit") != std::string::npos) return 0.0f;
    const float e = getFloat(kEmission);
    // Emission 0.25 leaves 0.75 and 3 leaves 0; a NaN fails the comparison and gets full shading.
    return e > 0.0f ? 1.0f - std::min(e, 1.0f) : 1.0f;
}

void Material::setShader(std::string shader) {
    shader_ = std::move(shader);
    ++stamp_;
}

void Material::setColor(std::string_view property, const Color& color) {
    // The maps compare string views directly, so a std::string is built only when a property is
    // new.
    auto it = colors_.find(property);
    if (it == colors_.end())
        colors_.emplace(std::string(property), color);
    else
        it->second = color;
    ++stamp_;
}

Color Material::color(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::clear() : it->second;
}

bool Material::hasColor(std::string_view property) const {
    return colors_.find(property) != colors_.end();
}

void Material::setFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end())
        floats_.emplace(std::string(property), value);
    else
        it->second = value;
    ++stamp_;
}

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::hasFloat(std::string_view property) const {
    return floats_.find(property) != floats_.end();
}

TextureSlot& Material::slot(std::string_view property) {
    auto it = textures_.find(property);
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    // Stamped before the caller writes, so use the reference at once: a later write through it
    // would go unnoticed.
    ++stamp_;
    return it->second;
}

void Material::setTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    slot(property).texture = std::move(texture);
}

std::shared_ptr<const Texture> Material::texture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.texture;
}

bool Material::hasTexture(std::string_view property) const {
    auto it = textures_.find(property);
    // A slot may exist for its offset or scale alone, so finding the entry is not enough.
    return it != textures_.end() && it->second.texture;
}

void Material::setTextureOffset(std::string_view property, const Vec2& offset) {
    slot(property).offset = offset;
}

Vec2 Material::textureOffset(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vec2(0.0f) : it->second.offset;
}

void Material::setTextureScale(std::string_view property, const Vec2& scale) {
    slot(property).scale = scale;
}

Vec2 Material::textureScale(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vec2(1.0f) : it->second.scale;
}

} // namespace engine
