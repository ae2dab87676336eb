// Trees drawn on the real GPU: pixels against golden images, batch breaks against draw counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/display/BlendMode.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Sprite.h"
#include "engine/textures/Texture.h"
#include "host/core/ClassRegistry.h"

namespace {

using engine::display::BlendMode;
using engine::display::DisplayObject;
using engine::display::Image;
using engine::display::Quad;
using engine::display::QuadBatch;
using engine::display::Sprite;
using engine::textures::Texture;
using host::Ref;
using host::display::BitmapData;
using host::geom::Rectangle;

using RenderTest = rendertest::RenderTest;

// Coordinates are relative to whatever container the quad is added to. An alpha below 1 makes the
// quad tinted, but untextured batches do not break on that.
Ref<Quad> quadAt(double x, double y, double w, double h, uint32_t color, double alpha = 1.0) {
  auto quad = host::make<Quad>(w, h, color);
  quad->setX(x);
  quad->setY(y);
  quad->setAlpha(alpha);
  return quad;
}

// The image takes the texture's size. Images built from the same Ref share one GPU texture, which
// the batching tests rely on.
Ref<Image> imageAt(const Ref<Texture>& texture, double x, double y) {
  auto image = host::make<Image>(texture);
  image->setX(x);
  image->setY(y);
  return image;
}

// The form of std::equal with four iterators also compares the lengths, so captures with different
// pixel counts are unequal rather than read past the end.
bool samePixels(const BitmapData& a, const BitmapData& b) {
  auto pa = a.pixels(), pb = b.pixels();
  return std::equal(pa.begin(), pa.end(), pb.begin(), pb.end());
}

TEST_F(RenderTest, TreeWithNestedTransformsAndAlpha) {
  Ref<Texture> texture = quadrantTexture();

  auto outer = host::make<Sprite>();
  outer->setX(4);
  outer->setY(4);
  outer->addChild(quadAt(0, 0, 24, 24, 0xC03030));
  // Overlaps the opaque quad from (12, 12) to (24, 24). The blended colour there depends on the
  // second child being drawn after the first.
  outer->addChild(quadAt(12, 12, 24, 24, 0x3030C0, 0.5));
  stage->addChild(outer);

  // Scaled, rotated and half transparent, holding an image and a quad with vertex colours.
  auto inner = host::make<Sprite>();
  inner->setX(44);
  inner->setY(8);
  inner->setRotation(0.5);
  inner->setScaleX(1.5);
  inner->setAlpha(0.5);
  inner->addChild(imageAt(texture, 0, 0));
  auto gradient = quadAt(0, 18, 16, 8, 0xFFFFFF);
  // Opposite corners become red and blue while the other two stay white, so swapped vertices would
  // change the picture.
  gradient->setVertexColor(0, 0xFF0000);
  gradient->setVertexColor(3, 0x0000FF);
  inner->addChild(gradient);
  outer->addChild(inner);

  // Deeper still: a pivoted, skewed image at full alpha inside a scaled container.
  auto deep = host::make<Sprite>();
  deep->setX(8);
  deep->setY(40);
  deep->setScaleY(0.75);
  auto skewed = imageAt(texture, 8, 8);
  // The pivot equals the position, so the image is skewed about the point (8, 8) and that point
  // stays where it is.
  skewed->setPivotX(8);
  skewed->setPivotY(8);
  skewed->setSkewX(0.4);
  deep->addChild(skewed);
  deep->addChild(imageAt(texture, 28, 0));
  outer->addChild(deep);

  EXPECT_TRUE(matches(*renderAndCapture(), "render_tree"));
}

TEST_F(RenderTest, EveryNamedBlendMode) {
  const std::vector<const char*> modes = {BlendMode::NONE,     BlendMode::NORMAL, BlendMode::ADD,
                                          BlendMode::MULTIPLY, BlendMode::SCREEN, BlendMode::ERASE,
                                          BlendMode::BELOW};
  // Each column: a backdrop over its upper two thirds, then a half-transparent orange quad with
  // the column's mode over the lower two thirds (half on the backdrop, half on the clear colour).
  for (size_t i = 0; i < modes.size(); ++i) {
    // Seven columns of nine pixels take up 63. The overlay runs from y = 21 to 64, on the backdrop
    // down to 42 and on the clear colour below it.
    const double x = double(i) * 9;
    stage->addChild(quadAt(x, 0, 9, 42, 0x4080C0));
    auto overlay = quadAt(x, 21, 9, 43, 0xFF8000, 0.6);
    overlay->setBlendMode(modes[i]);
    stage->addChild(overlay);
  }
  auto image = renderAndCapture();
  EXPECT_TRUE(matches(*image, "render_blend_modes"));
  // "none" replaces what is below: the same over the backdrop as over the clear colour.
  EXPECT_EQ(image->getPixel32(4, 30), image->getPixel32(4, 50));
  // Column 1 uses "normal", where an alpha of 0.6 lets 40 percent of what lies below show through.
  // Row 30 is over the backdrop and row 50 is not, so the pixels must differ.
  EXPECT_NE(image->getPixel32(13, 30), image->getPixel32(13, 50));
}

TEST_F(RenderTest, ClippingOfNestedSprites) {
  auto outer = host::make<Sprite>();
  outer->setX(4);
  outer->setY(4);
  // A clip rectangle is given in the sprite's own space. With the sprite at (4, 4) this one covers
  // 8 to 48 on the stage in both directions.
  Rectangle outerClip(4, 4, 40, 40);
  outer->setClipRect(&outerClip);
  outer->addChild(quadAt(0, 0, 64, 64, 0xC03030));

  // Scaled by two, clipped in its own space, and cut by the outer clip too.
  auto inner = host::make<Sprite>();
  inner->setX(24);
  inner->setY(24);
  inner->setScaleX(2);
  inner->setScaleY(2);
  // On the stage the inner sprite starts at 4 + 24 = 28, and its scale of 2 turns 15 by 8 into 30
  // by 16. The clip spans x 28 to 58 and y 28 to 44, and the outer one cuts x at 48. Pixel (45,
  // 30) is therefore inside, and (30, 46) is below it.
  Rectangle innerClip(0, 0, 15, 8);
  inner->setClipRect(&innerClip);
  inner->addChild(quadAt(-20, -20, 64, 64, 0x30C030));
  outer->addChild(inner);

  // A clip that misses the enclosing one: nothing of it is drawn.
  auto hidden = host::make<Sprite>();
  // On the stage this begins at 54, beyond the outer clip's edge at 48, so the intersection is
  // empty. The blue quad below would otherwise cover the pixels tested further down.
  Rectangle hiddenClip(50, 50, 10, 10);
  hidden->setClipRect(&hiddenClip);
  hidden->addChild(quadAt(0, 0, 64, 64, 0x3030C0));
  outer->addChild(hidden);

  // After the clipped subtree, drawing is no longer clipped.
  stage->addChild(outer);
  stage->addChild(quadAt(56, 56, 8, 8, 0xFFFFFF));

  auto image = renderAndCapture();
  EXPECT_TRUE(matches(*image, "render_clipping"));
  EXPECT_EQ(image->getPixel32(9, 9), 0xFFC03030u);    // inside the outer clip
  EXPECT_EQ(image->getPixel32(7, 7), 0xFF202020u);    // outside it
  EXPECT_EQ(image->getPixel32(30, 30), 0xFF30C030u);  // inside both
  EXPECT_EQ(image->getPixel32(45, 30),
            0xFF30C030u);  // the inner clip reaches beyond: cut by the outer
  EXPECT_EQ(image->getPixel32(30, 46), 0xFFC03030u);  // below the inner clip
  EXPECT_EQ(image->getPixel32(60, 60), 0xFFFFFFFFu);  // the unclipped quad after them
}

TEST_F(RenderTest, AFlattenedSpriteKeepsItsLookUntilFlattenedAgain) {
  Ref<Texture> texture = quadrantTexture();
  auto sprite = host::make<Sprite>();
  auto moving = quadAt(4, 4, 20, 20, 0xC03030);
  sprite->addChild(moving);
  sprite->addChild(imageAt(texture, 30, 30));
  stage->addChild(sprite);

  EXPECT_FALSE(sprite->isFlattened());
  // Flattening compiles the children into batches. The untextured quad and the image differ in
  // state, which makes two.
  sprite->flatten();
  EXPECT_TRUE(sprite->isFlattened());
  EXPECT_EQ(renderFrame(), 2);  // one finished batch per compiled state
  EXPECT_TRUE(sprite->isFlattened());
  auto flattened = capture();
  EXPECT_TRUE(matches(*flattened, "render_flattened"));

  // Changes to the children are not drawn while flattened ...
  moving->setX(30);
  moving->setColor(0x30C030);
  sprite->addChild(quadAt(0, 40, 10, 10, 0xFFFFFF));
  // Compared exactly with the earlier capture, because any redrawing of the children would alter
  // some pixel.
  EXPECT_TRUE(samePixels(*renderAndCapture(), *flattened));

  // ... but the sprite's own placement and alpha are.
  sprite->setX(8);
  auto moved = renderAndCapture();
  EXPECT_FALSE(samePixels(*moved, *flattened));
  // Moved by 8, the compiled quad covers 12 to 32 across. It still has its old red, although the
  // child itself has been recoloured by now.
  EXPECT_EQ(moved->getPixel32(14, 14), 0xFFC03030u);
  // Put back so that the later captures differ from the first one just by the children's changes.
  sprite->setX(0);

  // Flattening again shows the changes; unflattening draws the same children directly.
  sprite->flatten();
  auto reflattened = renderAndCapture();
  EXPECT_FALSE(samePixels(*reflattened, *flattened));
  // The moved child now covers x 30 to 50 and y 4 to 24, in its new green.
  EXPECT_EQ(reflattened->getPixel32(35, 10), 0xFF30C030u);
  sprite->unflatten();
  EXPECT_FALSE(sprite->isFlattened());
  // Compiled and direct drawing must give identical pixels for the same children.
  EXPECT_TRUE(samePixels(*renderAndCapture(), *reflattened));
}

// How many draw calls trees take: batches break exactly at a change of texture base, smoothing,
// repeat, tint, blend mode, or at the capacity.
TEST_F(RenderTest, BatchBreaksAndDrawCounts) {
  Ref<Texture> atlas = quadrantTexture(32, 32);
  Rectangle left(0, 0, 16, 32), right(16, 0, 16, 32);
  Ref<Texture> leftRegion = Texture::fromTexture(atlas, &left);
  Ref<Texture> rightRegion = Texture::fromTexture(atlas, &right);
  Ref<Texture> other = quadrantTexture();

  // The build function fills an empty root, and drawCalls is the number of batches expected from
  // it. The textures are captured by reference and outlive the table.
  struct Case {
    const char* what;
    std::function<void(Sprite&)> build;
    int drawCalls;
  };
  const std::vector<Case> cases = {
      {"images of one texture in nested, transformed containers",
       [&](Sprite& root) {
         // Each level adds 20 images and becomes the parent of the next, 100 images in five
         // differently transformed containers. Transformations are applied to the vertices as they
         // are added to a batch, so they never need a draw call of their own.
         Sprite* parent = &root;
         for (int depth = 0; depth < 5; ++depth) {
           auto child = host::make<Sprite>();
           child->setRotation(0.1 * depth);
           child->setScaleX(1.1);
           for (int i = 0; i < 20; ++i) child->addChild(imageAt(atlas, i, depth));
           parent->addChild(child);
           parent = child.get();
         }
       },
       1},
      {"regions of one atlas",
       [&](Sprite& root) {
         // State comparison looks at the underlying GPU texture. The two regions and the whole
         // atlas share it and differ just in their texture coordinates.
         root.addChild(imageAt(leftRegion, 0, 0));
         root.addChild(imageAt(rightRegion, 20, 0));
         root.addChild(imageAt(atlas, 40, 0));
       },
       1},
      {"untextured quads of any colour and alpha",
       [&](Sprite& root) {
         // The second quad is half transparent, yet nothing breaks: in an untextured batch colour
         // and alpha are carried by the vertices whatever the tint.
         root.addChild(quadAt(0, 0, 5, 5, 0xFF0000));
         root.addChild(quadAt(5, 0, 5, 5, 0x00FF00, 0.5));
         root.addChild(quadAt(10, 0, 5, 5, 0xFFFFFF));
       },
       1},
      {"image, quad, image",
       [&](Sprite& root) {
         // The two images could share a batch, but the quad between them must be drawn in order,
         // so the third child starts a new one.
         root.addChild(imageAt(atlas, 0, 0));
         root.addChild(quadAt(0, 0, 5, 5, 0xFF0000));
         root.addChild(imageAt(atlas, 10, 0));
       },
       3},
      {"two textures alternating",
       [&](Sprite& root) {
         root.addChild(imageAt(atlas, 0, 0));
         root.addChild(imageAt(other, 0, 0));
         root.addChild(imageAt(atlas, 0, 0));
       },
       3},
      {"a change of smoothing",
       [&](Sprite& root) {
         root.addChild(imageAt(atlas, 0, 0));
         root.addChild(imageAt(atlas, 10, 0));
         auto sharp = imageAt(atlas, 20, 0);
         sharp->setSmoothing("none");
         root.addChild(sharp);
       },
       2},
      {"a change of tint",
       [&](Sprite& root) {
         root.addChild(imageAt(atlas, 0, 0));
         // An alpha of 0.5 needs the program that multiplies by the vertex colour, and the
         // following image goes back to the plain one. That makes untinted, tinted, untinted.
         auto faded = imageAt(atlas, 10, 0);
         faded->setAlpha(0.5);
         root.addChild(faded);
         root.addChild(imageAt(atlas, 20, 0));
       },
       3},
      {"a change of blend mode, and back",
       [&](Sprite& root) {
         // The quad set to ADD and the one inheriting ADD are neighbours and join, so the sequence
         // is normal, add, normal.
         root.addChild(quadAt(0, 0, 5, 5, 0xFF0000));
         auto added = quadAt(5, 0, 5, 5, 0x00FF00);
         added->setBlendMode(BlendMode::ADD);
         root.addChild(added);
         auto inherits = host::make<Sprite>();
         inherits->setBlendMode(BlendMode::ADD);
         inherits->addChild(quadAt(10, 0, 5, 5, 0x0000FF));  // "auto": takes the parent's mode
         root.addChild(inherits);
         root.addChild(quadAt(15, 0, 5, 5, 0xFFFFFF));
       },
       3},
      {"a blend mode set inside a child ends with that child",
       [&](Sprite& root) {
         root.addChild(quadAt(0, 0, 5, 5, 0xFF0000));
         auto group = host::make<Sprite>();  // "auto" itself
         auto added = quadAt(5, 0, 5, 5, 0x00FF00);
         added->setBlendMode(BlendMode::ADD);
         group->addChild(added);
         root.addChild(group);
         // Drawn with the mode of the root again. If the mode set by the group's child leaked out,
         // this quad would join the previous batch and the count would be 2.
         root.addChild(quadAt(10, 0, 5, 5, 0x0000FF));
       },
       3},
      {"more quads than one batch holds",
       [&](Sprite& root) {
         // One quad too many for a single batch: 16383 fill the first and the last one goes into a
         // second.
         for (int i = 0; i < QuadBatch::MAX_NUM_QUADS + 1; ++i)
           root.addChild(quadAt(i % 64, 0, 1, 1, 0xFFFFFF));
       },
       2},
      {"a batch in the tree: merged when batchable, drawn alone otherwise",
       [&](Sprite& root) {
         auto merged = host::make<QuadBatch>();
         merged->addQuad(*quadAt(0, 0, 5, 5, 0xFF0000));
         merged->setBatchable(true);
         auto alone = host::make<QuadBatch>();
         alone->addQuad(*quadAt(0, 0, 5, 5, 0x00FF00));
         // The white quad and the batchable batch share one draw. The other batch ends it and
         // draws by itself, and the last quad needs a third.
         root.addChild(quadAt(0, 10, 5, 5, 0xFFFFFF));
         root.addChild(merged);
         root.addChild(alone);
         root.addChild(quadAt(0, 20, 5, 5, 0xFFFFFF));
       },
       3},
      {"invisible, transparent and unscaled objects draw nothing",
       [&](Sprite& root) {
         // The three skipped quads are untextured and would break the batch between the two
         // images. A single call shows that they are left out before the state is compared.
         root.addChild(imageAt(atlas, 0, 0));
         auto hidden = quadAt(0, 0, 5, 5, 0xFF0000);
         hidden->setVisible(false);
         auto clear = quadAt(0, 0, 5, 5, 0xFF0000, 0.0);
         auto flat = quadAt(0, 0, 5, 5, 0xFF0000);
         flat->setScaleY(0);
         root.addChild(hidden);
         root.addChild(clear);
         root.addChild(flat);
         root.addChild(imageAt(atlas, 10, 0));
       },
       1},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = host::make<Sprite>();
    c.build(*root);
    stage->addChild(root);
    // The recorder counts over the whole test, so the difference is what belongs to this frame.
    // The number reported by the frame and the calls that reached the GPU have to agree.
    const int before = recorder->count("drawTriangles");
    EXPECT_EQ(renderFrame(), c.drawCalls);
    EXPECT_EQ(recorder->count("drawTriangles") - before, c.drawCalls);
    // The root is taken off again so that the next case starts with an empty stage.
    root->removeFromParent(true);
  }
}

// Another texture's GPU texture with a repeat flag of its own.
class RepeatView : public Texture {
 public:
  // Keeps the wrapped texture alive through its Ref while handing out that texture's base. Two
  // textures can thus have the same base and differ in the repeat flag alone, which isolates that
  // part of the comparison.
  RepeatView(Ref<Texture> inner, bool repeat) : mInner(std::move(inner)), mRepeat(repeat) {}
  host::gpu::textures::TextureBase* base() const override { return mInner->base(); }
  bool repeat() const override { return mRepeat; }

 private:
  Ref<Texture> mInner;
  bool mRepeat;
};

TEST_F(RenderTest, StateChangesThatStartANewBatch) {
  Ref<Texture> atlas = quadrantTexture(32, 32);
  Rectangle region(0, 0, 16, 16);
  Ref<Texture> sameBase = Texture::fromTexture(atlas, &region);
  Ref<Texture> other = quadrantTexture();
  Ref<Texture> repeating = host::make<RepeatView>(atlas, true);
  // A region of a region still resolves to the atlas's base, so nesting must not count as a
  // different texture.
  Ref<Texture> regionOfRegion = Texture::fromTexture(sameBase, &region);
  Ref<Texture> regionOfOther = Texture::fromTexture(other, &region);
  Ref<Texture> regionOfRepeating = Texture::fromTexture(repeating, &region);

  auto image = host::make<Image>(atlas);
  auto textured = host::make<QuadBatch>();
  EXPECT_FALSE(textured->isStateChange(true, 0.5, other.get(), "none", "add"));  // empty
  // The first image fixes the batch's state: the atlas, bilinear, not repeating, untinted and
  // "normal". The table below is compared against this.
  textured->addImage(*image, 1.0, nullptr, "normal");

  // The arguments of one isStateChange call and its expected answer. The texture is a plain
  // pointer, kept alive by the Refs declared above.
  struct Case {
    const char* what;
    bool tinted;
    double parentAlpha;
    const Texture* texture;
    const char* smoothing;
    const char* blendMode;
    bool change;
  };
  // Rows that expect a change differ from the first in one respect, so a missing comparison makes
  // its own row fail. Parent alpha counts like a tint, since an alpha of 0.5 has to be multiplied
  // into the colours.
  const Case cases[] = {
      {"same state", false, 1.0, atlas.get(), "bilinear", "normal", false},
      {"another region of the same texture", false, 1.0, sameBase.get(), "bilinear", "normal",
       false},
      {"a region of a region of the same texture", false, 1.0, regionOfRegion.get(), "bilinear",
       "normal", false},
      {"another texture", false, 1.0, other.get(), "bilinear", "normal", true},
      {"a region of another texture", false, 1.0, regionOfOther.get(), "bilinear", "normal", true},
      {"a region of the same texture repeating", false, 1.0, regionOfRepeating.get(), "bilinear",
       "normal", true},
      {"the same texture repeating", false, 1.0, repeating.get(), "bilinear", "normal", true},
      {"smoothing", false, 1.0, atlas.get(), "none", "normal", true},
      {"tinted", true, 1.0, atlas.get(), "bilinear", "normal", true},
      {"parent alpha", false, 0.5, atlas.get(), "bilinear", "normal", true},
      {"blend mode", false, 1.0, atlas.get(), "bilinear", "add", true},
      {"untextured", false, 1.0, nullptr, "", "normal", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textured->isStateChange(c.tinted, c.parentAlpha, c.texture, c.smoothing, c.blendMode),
              c.change)
        << c.what;

  // Untextured batches only care for the blend mode.
  auto coloured = host::make<QuadBatch>();
  coloured->addQuad(*quadAt(0, 0, 1, 1, 0xFF0000), 1.0, nullptr, {}, nullptr, "normal");
  // Tint, alpha and smoothing all differ here and are ignored, as no texture is sampled. The blend
  // mode below still counts, and so does gaining a texture.
  EXPECT_FALSE(coloured->isStateChange(true, 0.3, nullptr, "none", "normal"));
  EXPECT_TRUE(coloured->isStateChange(false, 1.0, nullptr, "", "add"));
  EXPECT_TRUE(coloured->isStateChange(false, 1.0, atlas.get(), "bilinear", "normal"));

  // The capacity: nothing joins a full batch, and no batch grows beyond it.
  auto quad = quadAt(0, 0, 1, 1, 0xFFFFFF);
  coloured->setCapacity(QuadBatch::MAX_NUM_QUADS);
  // Starts at 1 because one quad is already in the batch, giving 16000. Another 383 reach the
  // limit of 16383 exactly and may join, while 400 would make 16400.
  for (int i = 1; i < 16000; ++i) coloured->addQuad(*quad);
  EXPECT_FALSE(coloured->isStateChange(false, 1.0, nullptr, "", "normal", 383));
  EXPECT_TRUE(coloured->isStateChange(false, 1.0, nullptr, "", "normal", 400));
  for (int i = 16000; i < QuadBatch::MAX_NUM_QUADS; ++i) coloured->addQuad(*quad);
  EXPECT_TRUE(coloured->isStateChange(false, 1.0, nullptr, "", "normal", 1));
}

TEST_F(RenderTest, ABatchInTheTreeIsPlacedByItsParentAndTakesItsAlpha) {
  auto batch = host::make<QuadBatch>();
  batch->addQuad(*quadAt(0, 0, 8, 8, 0xFF0000), 1.0, nullptr, {}, nullptr, BlendMode::NORMAL);
  batch->addQuad(*quadAt(8, 0, 8, 8, 0x0000FF), 1.0, nullptr, {}, nullptr, BlendMode::NORMAL);
  // The batch is offset by its own x of 10 and its parent's y of 20. Red covers x 10 to 18, blue
  // 18 to 26, both y 20 to 28. Pixel (8, 24) lies left of them and (12, 30) below.
  batch->setX(10);
  auto parent = host::make<Sprite>();
  parent->setY(20);
  parent->setAlpha(0.5);
  parent->addChild(batch);
  // Over black, half alpha gives half the colour: 0xFF becomes 0x80 in the channel that is set.
  stage->setColor(0x000000);
  stage->addChild(parent);

  // The batchable one is copied into the current batch and the other is drawn with its own
  // buffers. The two routes apply placement and alpha differently but must give the same pixels.
  for (bool batchable : {true, false}) {
    SCOPED_TRACE(batchable);
    batch->setBatchable(batchable);
    EXPECT_EQ(renderFrame(), 1);
    auto image = capture();
    EXPECT_EQ(image->getPixel32(12, 24), 0xFF800000u);
    EXPECT_EQ(image->getPixel32(20, 24), 0xFF000080u);
    EXPECT_EQ(image->getPixel32(8, 24), 0xFF000000u);
    EXPECT_EQ(image->getPixel32(12, 30), 0xFF000000u);
  }
}

TEST_F(RenderTest, ATexturedBatchDrawnWithAlphaUsesTheTintedProgram) {
  auto image = host::make<Image>(quadrantTexture());
  auto batch = host::make<QuadBatch>();
  batch->addImage(*image, 1.0, nullptr, BlendMode::NORMAL);
  EXPECT_FALSE(batch->tinted());

  // The batch is drawn directly, without the stage, so the frame and the projection have to be set
  // up here before the matrix is read.
  support->nextFrame();
  support->setProjectionMatrix(0, 0, kWidth, kHeight);
  recorder->clearCalls();
  // The batch itself is untinted; the 0.5 passed in is what makes the tinted program necessary.
  // Choosing the program from the batch's own flag alone would lose the alpha.
  batch->renderCustom(support->mvpMatrix3D(), 0.5);
  const std::vector<std::string>& calls = recorder->calls();
  // Matches the beginning of a recorded call, since the rest of the text contains arguments that
  // do not matter here.
  auto has = [&calls](const std::string& prefix) {
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(engine->hasProgram("QB_i.1"));   // tinted, no mip maps, bilinear
  EXPECT_FALSE(engine->hasProgram("QB_i.0"));  // the untinted one was not needed
  EXPECT_TRUE(has("setVertexBufferAt 1 "));    // colours bound for the tint
  EXPECT_EQ(recorder->count("drawTriangles"), 1);
  // Everything bound for the draw is unbound after it.
  ASSERT_GE(calls.size(), 4u);
  // The closing sequence is the last four calls: the texture comes off first and vertex attribute
  // 0 last.
  EXPECT_EQ(calls[calls.size() - 4].rfind("setTextureAt 0 0", 0), 0u);
  EXPECT_EQ(calls.back().rfind("setVertexBufferAt 0 0", 0), 0u);
}

TEST_F(RenderTest, BatchesAndTexturesComeBackAfterAContextLoss) {
  auto sprite = host::make<Sprite>();
  sprite->addChild(quadAt(4, 4, 20, 20, 0xC03030));
  sprite->addChild(imageAt(quadrantTexture(), 30, 30));
  auto flat = host::make<Sprite>();
  flat->addChild(quadAt(40, 4, 20, 20, 0x30C030));
  // Flattened before the loss, so its compiled batches must be restored from their own vertex
  // data; they are not compiled again by this test.
  flat->flatten();
  stage->addChild(sprite);
  stage->addChild(flat);
  auto before = renderAndCapture();

  // After the loss the engine must report an invalid context until a frame of the run loop has
  // passed. Drawing then has to rebuild programs, buffers and textures without help from the test.
  ASSERT_TRUE(recorder->simulateLoss());
  EXPECT_FALSE(engine->contextValid());
  host::runtime::RunLoop::runFrame();  // the surface makes a new context
  ASSERT_TRUE(engine->contextValid());
  EXPECT_TRUE(samePixels(*renderAndCapture(), *before));
}

TEST_F(RenderTest, CompilingASubtreeKeepsTheDrawingOrder) {
  Ref<Texture> first = quadrantTexture();
  Ref<Texture> second = quadrantTexture();
  auto tree = host::make<Sprite>();
  tree->addChild(imageAt(first, 0, 0));
  tree->addChild(quadAt(0, 0, 5, 5, 0xFF0000));
  tree->addChild(imageAt(second, 0, 0));
  auto nested = host::make<Sprite>();
  nested->setX(10);
  nested->setAlpha(0.5);
  nested->addChild(imageAt(second, 0, 0));
  tree->addChild(nested);

  // The list belongs to the caller and is passed to every compile below, which reuses the batches
  // it finds there.
  std::vector<Ref<QuadBatch>> batches;
  QuadBatch::compile(*tree, batches);
  // Image, quad, image and the faded nested image. The last two share a texture but differ in
  // tint, so they stay apart and the order of drawing is kept.
  ASSERT_EQ(batches.size(), 4u);
  EXPECT_EQ(batches[0]->texture(), first.get());
  EXPECT_EQ(batches[1]->texture(), nullptr);
  EXPECT_EQ(batches[2]->texture(), second.get());
  EXPECT_FALSE(batches[2]->tinted());
  // The nested image is placed by its container and takes its alpha: a tinted batch of its own.
  EXPECT_EQ(batches[3]->numQuads(), 1);
  EXPECT_TRUE(batches[3]->tinted());
  EXPECT_DOUBLE_EQ(batches[3]->getQuadAlpha(0), 0.5);
  EXPECT_DOUBLE_EQ(batches[3]->getQuadBounds(0).x, 10);

  // Regardless of order, batches of equal state merge.
  QuadBatch::optimize(batches);
  EXPECT_EQ(batches.size(), 4u);  // the nested one is tinted: nothing to merge
  // At full alpha the nested image has the same state as the one before it. The two end up in one
  // batch of two quads, and the list goes from 4 to 3.
  nested->setAlpha(1);
  QuadBatch::compile(*tree, batches);
  QuadBatch::optimize(batches);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[2]->numQuads(), 2);

  // A smaller tree reuses the list and disposes the surplus.
  Ref<QuadBatch> surplus = batches[2];
  auto small = host::make<Sprite>();
  small->addChild(quadAt(0, 0, 5, 5, 0xFF0000));
  QuadBatch::compile(*small, batches);
  EXPECT_EQ(batches.size(), 1u);
  // The Ref taken before compiling keeps the removed batch alive, so that its emptied state can
  // still be read.
  EXPECT_EQ(surplus->numQuads(), 0);
  EXPECT_EQ(surplus->capacity(), 0);  // disposed

  // Only containers, quads and batches can be compiled.
  class Odd : public DisplayObject {
   public:
    // The least a display object has to implement. It returns the caller's rectangle unchanged, or
    // an empty one if none was given.
    Rectangle getBounds(const DisplayObject*, Rectangle* r) const override {
      return r ? *r : Rectangle();
    }
    void render(engine::core::RenderSupport&, double) override {}
  };
  auto odd = host::make<Odd>();
  small->addChild(odd);
  try {
    QuadBatch::compile(*small, batches);
    ADD_FAILURE() << "no error";
  } catch (const host::Error& e) {
    // The message contains the class name found at run time, so it is built here in the same way
    // and not written out.
    EXPECT_EQ(e.message(), "Unsupported display object: " + host::getQualifiedClassName(*odd));
  }
  for (const Ref<QuadBatch>& batch : batches) batch->dispose();
}

TEST_F(RenderTest, ClipRectanglesBecomeTheScissor) {
  // Clip rectangles are converted to back buffer pixels with the current projection, so it must be
  // set before the first push.
  support->setProjectionMatrix(0, 0, kWidth, kHeight);
  // Searches backwards for the latest scissor call, as other calls may have been recorded since.
  // An empty string means that there was none.
  auto lastScissor = [this] {
    for (auto it = recorder->calls().rbegin(); it != recorder->calls().rend(); ++it)
      if (it->rfind("setScissorRectangle", 0) == 0) return *it;
    return std::string();
  };
  Rectangle& first = support->pushClipRect(Rectangle(0, 0, 40, 40));
  EXPECT_TRUE(first.equals(Rectangle(0, 0, 40, 40)));
  EXPECT_EQ(lastScissor(), "setScissorRectangle 0 0 40 40");
  // Spanning 20 to 60, it is cut by the enclosing 0 to 40, leaving 20 to 40. The stack keeps the
  // intersection, not the rectangle passed in, and the returned reference shows it.
  Rectangle& second = support->pushClipRect(Rectangle(20, 20, 40, 40));
  EXPECT_TRUE(second.equals(Rectangle(20, 20, 20, 20)));
  EXPECT_EQ(lastScissor(), "setScissorRectangle 20 20 20 20");
  // Popping has to issue the scissor of the enclosing clip again, because the GPU keeps the last
  // one set.
  support->popClipRect();
  EXPECT_EQ(lastScissor(), "setScissorRectangle 0 0 40 40");
  support->popClipRect();
  EXPECT_EQ(lastScissor(), "setScissorRectangle null");  // no clipping
  const size_t calls = recorder->calls().size();
  support->popClipRect();  // on an empty stack: nothing
  EXPECT_EQ(recorder->calls().size(), calls);

  // Outside the back buffer, or without area: one pixel at the origin, never nothing.
  support->pushClipRect(Rectangle(100, 100, 10, 10));
  EXPECT_EQ(lastScissor(), "setScissorRectangle 0 0 1 1");
  // Emptied between the two cases, so that the second is not intersected with the first.
  support->popClipRect();
  support->pushClipRect(Rectangle(10, 10, 0.5, 30));
  EXPECT_EQ(lastScissor(), "setScissorRectangle 0 0 1 1");
  support->popClipRect();
}

TEST_F(RenderTest, UnusedBatchesAreTrimmedOnlyWhenFewerThanHalfWereNeeded) {
  // A frame that needs `breaks` + 1 batches: quads alternating between two blend modes.
  auto frameWith = [this](int breaks) {
    auto root = host::make<Sprite>();
    // The bound is inclusive: `breaks` changes of state separate `breaks` + 1 quads.
    for (int i = 0; i <= breaks; ++i) {
      auto quad = quadAt(0, 0, 1, 1, 0xFFFFFF);
      quad->setBlendMode(i % 2 ? BlendMode::ADD : BlendMode::NORMAL);
      root->addChild(quad);
    }
    stage->addChild(root);
    renderFrame();
    root->removeFromParent(true);
  };
  // The list's length before the frame, the batch index reached when it ends, and the length
  // expected after the next frame starts.
  struct Case {
    int listSize, currentIndex, remaining;
  };
  // Index 3 means 4 batches were used, fewer than half of 20, so 4 remain. With 15 the list is
  // short enough to be left alone even though one batch was used. In a list of 16, 8 used are
  // exactly half and nothing goes; of 17 they are less than half, and 8 remain.
  const Case cases[] = {{20, 3, 4}, {15, 0, 15}, {16, 7, 16}, {17, 7, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listSize);
    // A new support for each case, as the list would otherwise carry over its length from the case
    // before.
    support = host::make<engine::core::RenderSupport>();
    frameWith(c.listSize - 2);  // the last finished batch leaves one empty batch behind
    ASSERT_EQ(support->numQuadBatches(), c.listSize);
    // Fill the next frame up to the current index, then start a new frame.
    support->nextFrame();
    support->setProjectionMatrix(0, 0, kWidth, kHeight);
    // Each finish moves on to the next batch, so after n rounds the index is n. The modes
    // alternate just as in the frame that filled the list.
    for (int i = 0; i < c.currentIndex; ++i) {
      auto quad = quadAt(0, 0, 1, 1, 0xFFFFFF);
      quad->setBlendMode(i % 2 ? BlendMode::ADD : BlendMode::NORMAL);
      support->batchQuad(*quad, 1.0);
      support->finishQuadBatch();
    }
    ASSERT_EQ(support->currentQuadBatchID(), c.currentIndex);
    // Trimming happens here, judged by the index reached in the frame that is ending.
    support->nextFrame();
    EXPECT_EQ(support->numQuadBatches(), c.remaining);
    support->dispose();
  }
}

TEST_F(RenderTest, TrimmedBatchesComeBackForABusyFrameAlsoAfterAContextLoss) {
  // 24 quads side by side alternating between two blend modes: 24 batches.
  auto busy = host::make<Sprite>();
  for (int i = 0; i < 24; ++i) {
    // Heights run from 2 to 25, so a batch that came back with another one's vertices would change
    // the picture.
    auto quad = quadAt(i * 2.5, 8, 2, 2 + i, 0x8040C0 + uint32_t(i) * 0x0A0000, 0.8);
    quad->setBlendMode(i % 2 ? BlendMode::ADD : BlendMode::NORMAL);
    busy->addChild(quad);
  }
  auto quiet = quadAt(0, 0, 4, 4, 0xFFFFFF);
  stage->addChild(busy);
  const auto first = renderAndCapture();
  const int batches = support->numQuadBatches();
  ASSERT_GE(batches, 24);

  busy->removeFromParent();
  stage->addChild(quiet);
  // One frame with the small tree is needed to bring the used index down before anything can be
  // trimmed.
  renderFrame();
  renderFrame();  // the trim runs as this frame starts
  EXPECT_LT(support->numQuadBatches(), 16);

  // The batches taken off come back with their buffers: the busy frame makes none.
  quiet->removeFromParent();
  stage->addChild(busy);
  // Noted before the busy tree is drawn again. An equal count afterwards shows that the batches
  // were kept aside with their buffers instead of being destroyed.
  const int buffersBefore = recorder->count("createVertexBuffer");
  EXPECT_TRUE(samePixels(*renderAndCapture(), *first));
  EXPECT_EQ(recorder->count("createVertexBuffer"), buffersBefore);
  EXPECT_EQ(support->numQuadBatches(), batches);

  // Taken off again, kept through a context loss, and drawn the same on the new context.
  busy->removeFromParent();
  stage->addChild(quiet);
  // Trimmed again before the loss, so that batches outside the list are exposed to it. Their
  // buffers belong to the old context and must not be used on the new one.
  renderFrame();
  renderFrame();
  ASSERT_TRUE(recorder->simulateLoss());
  host::runtime::RunLoop::runFrame();  // the surface makes a new context
  ASSERT_TRUE(engine->contextValid());
  quiet->removeFromParent();
  stage->addChild(busy);
  EXPECT_TRUE(samePixels(*renderAndCapture(), *first));
}

TEST_F(RenderTest, AnEmptyBatchIsNeitherDrawnNorCounted) {
  support->nextFrame();
  support->setProjectionMatrix(0, 0, kWidth, kHeight);
  // Finishing with nothing collected must not issue a draw call, since the render path may close a
  // batch without knowing whether it holds anything.
  support->finishQuadBatch();
  EXPECT_EQ(support->drawCount(), 0);
  EXPECT_EQ(recorder->count("drawTriangles"), 0);
  auto quad = quadAt(0, 0, 1, 1, 0xFFFFFF);
  // The same steps with one quad give exactly one draw, which shows that the zeros above came from
  // the empty batch.
  support->batchQuad(*quad, 1.0);
  support->finishQuadBatch();
  EXPECT_EQ(support->drawCount(), 1);
  EXPECT_EQ(recorder->count("drawTriangles"), 1);
}

TEST_F(RenderTest, StageDrawsItselfIntoABitmap) {
  stage->setColor(0x336699);
  stage->addChild(quadAt(0, 0, 8, 8, 0xFF0000));
  // With false the background is the stage's colour at full alpha. The default leaves uncovered
  // pixels fully transparent, with zero in the colour channels as well, while the red quad looks
  // the same in both.
  auto opaque = stage->drawToBitmapData(nullptr, false);
  EXPECT_EQ(opaque->width(), kWidth);
  EXPECT_EQ(opaque->getPixel32(20, 20), 0xFF336699u);
  EXPECT_EQ(opaque->getPixel32(2, 2), 0xFFFF0000u);
  auto transparent = stage->drawToBitmapData();
  EXPECT_EQ(transparent->getPixel32(20, 20), 0x00000000u);
  EXPECT_EQ(transparent->getPixel32(2, 2), 0xFFFF0000u);
}

}  // namespace
