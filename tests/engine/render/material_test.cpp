/*
 * Checks what materials store, how mesh renderers share or copy them, and what the texture
 * generators paint. A material keeps properties by name and answers with neutral values for those
 * not set. Renderers hold a shared material until material() is called, which swaps in a private
 * copy for that renderer alone. Bad input, such as NaN or an unusable size, has to end in a usable
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

using namespace engine;

TEST(Material, PropertiesReadBackAndAbsentOnesHaveNeutralValues) {
    Material m("unlit", "Flag");
    // The main colour starts white, which leaves a texture unchanged when multiplied in, while a
    // named colour that was never set reads as clear.
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.color("tint"), Color::clear());
    EXPECT_FLOAT_EQ(m.getFloat("glow"), 0.0f);
    EXPECT_EQ(m.textureOffset("cloth"), Vec2(0.0f));
    EXPECT_EQ(m.textureScale("cloth"), Vec2(1.0f));
    EXPECT_EQ(m.texture("cloth"), nullptr);

    // The stamp lets a user of the material notice changes without comparing properties. Only its
    // growth is checked, not by how much.
    const auto stamp = m.changeStamp();
    m.setFloat("glow", 2.5f);
    m.setColor("tint", Color::red());
    m.setTextureOffset("cloth", {0.3f, -0.25f}); // before any texture
    m.setMainTexture(Texture::solid("white", Color::white()));
    EXPECT_GT(m.changeStamp(), stamp);
    EXPECT_FLOAT_EQ(m.getFloat("glow"), 2.5f);
    EXPECT_EQ(m.color("tint"), Color::red());
    EXPECT_EQ(m.textureOffset("cloth"), Vec2(0.3f, -0.25f));
    // The offset stored above must not make the slot count as having a texture.
    EXPECT_FALSE(m.hasTexture("cloth"));
    EXPECT_TRUE(m.hasTexture(Material::kMainTexture));
}

TEST(Material, EmissionTakesTheShadingAwayAndUnlitShadersHaveNone) {
    // For "standard" the share is 1 minus the emission, with the emission held to 0..1: 0.25 gives
    // 0.75, 3 gives 0 and -1 gives 1. For "unlit" it is 0 even without emission.
    struct Case {
        const char* shader;
        float emission; // NaN: not set
        float share;
    } cases[] = {{"standard", std::nanf(""), 1.0f},
                 {"standard", 0.0f, 1.0f},
                 {"standard", 0.25f, 0.75f},
                 {"standard", 1.0f, 0.0f},
                 {"standard", 3.0f, 0.0f},
                 {"standard", -1.0f, 1.0f},
                 {"unlit", 0.0f, 0.0f},
                 {"standard", std::nanf(""), 1.0f}};
    for (const Case& c : cases) {
        Material m(c.shader);
        // NaN stands for "not set" in the table, so a real NaN value needs its own check after the
        // loop.
        if (!std::isnan(c.emission)) m.setFloat(Material::kEmission, c.emission);
        EXPECT_FLOAT_EQ(m.lightingShare(), c.share) << c.shader << " " << c.emission;
    }
    Material broken;
    // A NaN emission counts as none; otherwise it would carry through the subtraction into the
    // share.
    broken.setFloat(Material::kEmission, std::nanf(""));
    EXPECT_FLOAT_EQ(broken.lightingShare(), 1.0f);
}

TEST(MeshRenderer, MaterialIsAPrivateCopyThatLeavesTheSharedOneAlone) {
    Engine engine;
    auto coat = std::make_shared<Material>("standard", "Coat");
    coat->setColor(Color::gray());
    auto& jockey = createObject("Jockey").addComponent<MeshRenderer>(coat);
    auto& other = createObject("Other").addComponent<MeshRenderer>(coat);

    // The first call makes the copy and puts it in the renderer's slot, which is why
    // sharedMaterial() returns the copy from then on.
    auto own = jockey.material();
    ASSERT_NE(own, coat);
    EXPECT_NE(own->id(), coat->id());
    EXPECT_EQ(own->name(), "Coat (Instance)");
    EXPECT_EQ(jockey.material(), own) << "the copy is made once";
    EXPECT_EQ(jockey.sharedMaterial(), own);

    own->setMainTexture(Texture::checker("silks", 8, 8, 2, 2, Color::red(), Color::blue()));
    own->setColor(Color::white());
    EXPECT_EQ(coat->mainTexture(), nullptr);
    EXPECT_EQ(coat->color(), Color::gray());
    EXPECT_EQ(other.sharedMaterial(), coat);

    // A change to the shared material shows on everyone still sharing it.
    coat->setFloat("shine", 1.0f);
    EXPECT_FLOAT_EQ(other.sharedMaterial()->getFloat("shine"), 1.0f);

    // A new shared material is copied afresh on the next call.
    jockey.setSharedMaterial(coat);
    // `own` still keeps the earlier copy alive, so the new one cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(jockey.material(), own);

    // Several slots, one of them empty; no material at all gives null.
    auto& many = createObject("Many").addComponent<MeshRenderer>(
        std::vector<std::shared_ptr<Material>>{coat, nullptr});
    // Slots keep their positions: a filled one is copied, an empty one stays null.
    const auto& copies = many.materials();
    EXPECT_NE(copies[0], coat);
    EXPECT_EQ(copies[1], nullptr);
    EXPECT_EQ(createObject("None").addComponent<MeshRenderer>().material(), nullptr);
}

TEST(MeshRenderer, DrawsTheMeshOfItsObjectsFilter) {
    Engine engine;
    auto& go = createObject("Coin");
    // The renderer is added before any filter exists, so it has to look the filter up later and
    // not just once when it is added.
    auto& r = go.addComponent<MeshRenderer>();
    EXPECT_EQ(r.sharedMesh(), nullptr);
    auto mesh = std::make_shared<Mesh>(Mesh::cylinder(0.3f, 0.05f));
    auto& filter = go.addComponent<MeshFilter>(mesh);
    EXPECT_EQ(r.sharedMesh(), mesh);
    // The filter it keeps follows the object's components: a new mesh on it,
    // the filter gone, another one added.
    auto other = std::make_shared<Mesh>(Mesh::cylinder(0.5f, 0.1f));
    filter.setSharedMesh(other);
    EXPECT_EQ(r.sharedMesh(), other);
    destroy(filter);
    // destroy() takes effect in the course of a frame, so one has to run before the filter is
    // gone. After that the renderer must not use the filter it kept.
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(r.sharedMesh(), nullptr);
    go.addComponent<MeshFilter>(mesh);
    EXPECT_EQ(r.sharedMesh(), mesh);
}

TEST(Texture, GeneratorsPaintWhereTheySay) {
    struct Case {
        const char* what;
        std::shared_ptr<Texture> tex;
        int x, y;
        Rgba8 pixel;
    };
    const Rgba8 red{255, 0, 0, 255};
    const Rgba8 blue{0, 0, 255, 255};
    // Pixel (0, 0) is at the bottom left. An 8 x 8 checker with 2 x 2 cells has cells 4 pixels
    // wide, so x = 4 starts the second one and (7, 7) is back to the first colour. The stripes'
    // number is their width in pixels: with 2, x = 2 is already in the second stripe and y = 1
    // still in the first.
    const Case cases[] = {
        {"checker bottom-left", Texture::checker("c", 8, 8, 2, 2, Color::red(), Color::blue()), 0,
         0, red},
        {"checker next cell", Texture::checker("c", 8, 8, 2, 2, Color::red(), Color::blue()), 4, 0,
         blue},
        {"checker diagonal", Texture::checker("c", 8, 8, 2, 2, Color::red(), Color::blue()), 7, 7,
         red},
        {"vertical stripes", Texture::stripes("s", 8, 4, 2, Color::red(), Color::blue()), 2, 3,
         blue},
        {"horizontal stripes", Texture::stripes("s", 4, 8, 2, Color::red(), Color::blue(), false),
         3, 1, red},
        {"gradient bottom", Texture::gradient("g", 2, 5, Color::red(), Color::blue()), 1, 0, red},
        {"gradient top", Texture::gradient("g", 2, 5, Color::red(), Color::blue()), 0, 4, blue},
        {"solid", Texture::solid("w", Color::green()), 3, 3, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.tex->pixel(c.x, c.y), c.pixel);
    }
    // The same seed must give the same pixels, yet each texture keeps an id of its own.
    auto a = Texture::noise("n", 16, 16, Color::black(), Color::white(), 9);
    auto b = Texture::noise("n", 16, 16, Color::black(), Color::white(), 9);
    EXPECT_EQ(a->pixels(), b->pixels());
    EXPECT_NE(a->id(), b->id());
}

TEST(Texture, AnUnusableSizeGivesAMagentaStandIn) {
    // The log is static, so it is emptied first to make the counts below belong to this test.
    Log::clear();
    auto t = Texture::checker("broken", 0, 8, 2, 2, Color::red(), Color::blue());
    EXPECT_EQ(t->width(), 1);
    EXPECT_EQ(t->pixel(0, 0), (Rgba8{255, 0, 255, 255}));
    // Four pixels are needed for 2 x 2 and one is given, so the texture falls back to a single
    // pixel.
    Texture wrong("short", 2, 2, {Rgba8{}});
    EXPECT_EQ(wrong.pixels().size(), 1u);
    EXPECT_EQ(Log::count("\"broken\""), 1u);
    EXPECT_EQ(Log::count("\"short\""), 1u);
}
