#include "game/content/enemy_models.h"

using namespace engine;

namespace content {

namespace {
GameObject& pivot(GameObject& parent, const std::string& name, const Vec3& at) {
    GameObject& g = createObject(name, &parent.transform());
    g.transform().setLocalPosition(at);
    return g;
}
} // namespace

GameObject& boarModel(GameObject& parent) {
    GameObject& model = createObject("Model", &parent.transform());
    const auto bristle = material("boarCoat", {0.32f, 0.22f, 0.16f, 1});
    const auto dark = material("boarDark", {0.14f, 0.10f, 0.08f, 1});
    const auto tusk = material("tusk", {0.95f, 0.92f, 0.82f, 1});
    const auto eye = material("boarEye", {0.85f, 0.15f, 0.08f, 1});
    part(model, "Body", "capsule", bristle, {0, 0.62f, 0}, {0.46f, 0.5f, 0.42f}, {90, 0, 0});
    part(model, "Ridge", "box", dark, {0, 0.98f, -0.05f}, {0.12f, 0.14f, 0.8f});
    part(model, "Head", "box", bristle, {0, 0.62f, 0.62f}, {0.36f, 0.36f, 0.4f}, {12, 0, 0});
    part(model, "Snout", "capsule", dark, {0, 0.52f, 0.86f}, {0.16f, 0.1f, 0.16f}, {90, 0, 0});
    part(model, "TuskL", "capsule", tusk, {-0.13f, 0.48f, 0.86f}, {0.035f, 0.09f, 0.035f},
         {-30, 0, 20});
    part(model, "TuskR", "capsule", tusk, {0.13f, 0.48f, 0.86f}, {0.035f, 0.09f, 0.035f},
         {-30, 0, -20});
    part(model, "EyeL", "sphere", eye, {-0.12f, 0.72f, 0.8f}, {0.05f, 0.05f, 0.05f});
    part(model, "EyeR", "sphere", eye, {0.12f, 0.72f, 0.8f}, {0.05f, 0.05f, 0.05f});
    part(model, "EarL", "box", dark, {-0.14f, 0.86f, 0.52f}, {0.08f, 0.14f, 0.05f}, {0, 0, 25});
    part(model, "EarR", "box", dark, {0.14f, 0.86f, 0.52f}, {0.08f, 0.14f, 0.05f}, {0, 0, -25});
    part(model, "Tail", "capsule", dark, {0, 0.74f, -0.6f}, {0.04f, 0.12f, 0.04f}, {-50, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0) ? -0.17f : 0.17f;
        const float z = (i < 2) ? 0.3f : -0.3f;
        GameObject& leg = pivot(model, "Leg" + std::to_string(i), {x, 0.42f, z});
        part(leg, "Shin", "capsule", bristle, {0, -0.2f, 0}, {0.1f, 0.12f, 0.1f});
        part(leg, "Hoof", "box", dark, {0, -0.4f, 0.02f}, {0.1f, 0.06f, 0.12f});
    }
    return model;
}

GameObject& waspModel(GameObject& parent) {
    GameObject& model = createObject("Model", &parent.transform());
    const auto yellow = material("waspYellow", {0.98f, 0.78f, 0.1f, 1});
    const auto black = material("waspBlack", {0.08f, 0.07f, 0.06f, 1});
    const auto wing = material("waspWing", {0.85f, 0.92f, 1.0f, 0.45f});
    part(model, "Thorax", "sphere", black, {0, 0, 0.15f}, {0.3f, 0.28f, 0.32f});
    part(model, "Head", "sphere", yellow, {0, 0.02f, 0.4f}, {0.24f, 0.22f, 0.22f});
    part(model, "EyeL", "sphere", black, {-0.08f, 0.06f, 0.48f}, {0.08f, 0.1f, 0.08f});
    part(model, "EyeR", "sphere", black, {0.08f, 0.06f, 0.48f}, {0.08f, 0.1f, 0.08f});
    // The abdomen in bands, tapering to the sting.
    for (int i = 0; i < 4; ++i) {
        const float z = -0.12f - 0.14f * static_cast<float>(i);
        const float w = 0.3f - 0.05f * static_cast<float>(i);
        part(model, "Band" + std::to_string(i), "sphere", i % 2 == 0 ? yellow : black,
             {0, -0.02f * static_cast<float>(i), z}, {w, w * 0.9f, 0.18f});
    }
    part(model, "Sting", "capsule", black, {0, -0.1f, -0.72f}, {0.03f, 0.08f, 0.03f}, {-80, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
        GameObject& w = pivot(model, side < 0 ? "WingL" : "WingR", {side * 0.1f, 0.14f, 0.12f});
        part(w, "Blade", "box", wing, {side * 0.3f, 0, -0.05f}, {0.55f, 0.02f, 0.2f});
    }
    return model;
}

} // namespace content
