/*
 * Checks which movies a MoviePlayer drives: those added below its root after it was created, until
 * they are removed or the player is disposed. A non-null playerData marks a registered movie, and
 * frame numbers after each advance show who was really moved. Times are written as frames over 30,
 * the fixture's frame rate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/display/Sprite.h"
#include "reel/display/MovieFixtures.h"
#include "reel/display/MoviePlayer.h"

namespace {

using host::Ref;
using reel::display::Movie;
using reel::display::MoviePlayer;

TEST(MoviePlayer, RegistersTopLevelMoviesAddedUnderItsRoot) {
  auto lib = reeltest::libraryOf("[" + reeltest::simpleMovie("inner", 30) + R"(,
      {"id": "outer", "layers": [{"name": "l", "keyframes": [
        {"index": 0, "duration": 30, "ref": "inner"}]}, {"name": "labels", "keyframes": [
        {"index": 0, "duration": 5}, {"index": 5, "duration": 25, "label": "five"}]}]}])");
  auto root = host::make<engine::display::Sprite>();
  Ref<Movie> before = lib->createMovie("outer");
  root->addChild(before);
  auto player = host::make<MoviePlayer>(root);

  // The holder is filled before it joins the root, so the player has to find movies inside an
  // added subtree, not just the added object itself.
  auto holder = host::make<engine::display::Sprite>();
  Ref<Movie> a = lib->createMovie("outer"), b = lib->createMovie("outer");
  holder->addChild(a);
  holder->addChild(b);
  std::vector<Movie*> order;
  for (Movie* m : {a.get(), b.get()})
    m->labelPassed()->connect(
        host::Function([&order, m](const host::Value&) { order.push_back(m); }));
  root->addChild(holder);
  ASSERT_NE(a->playerData, nullptr);
  ASSERT_NE(b->playerData, nullptr);
  EXPECT_EQ(before->playerData, nullptr);  // already there when the player came
  // The nested movie is moved by its parent's layer. Registering it as well would advance it twice
  // per step.
  auto nested = host::refCast<Movie>(a->getChildAt(0));
  EXPECT_EQ(nested->playerData, nullptr);

  // The half frame keeps the play time clear of a frame boundary, where rounding could decide the
  // result.
  player->advanceTime(6.5 / 30);  // each passes frame 5, in child order
  EXPECT_EQ(order, (std::vector<Movie*>{a.get(), b.get()}));
  EXPECT_EQ(a->frame(), 6);
  EXPECT_EQ(before->frame(), 0);
  EXPECT_EQ(nested->frame(), 6);  // advanced by its layer

  Ref<Movie> c = lib->createMovie("outer");
  root->addChild(c);
  a->removeFromParent();
  EXPECT_EQ(a->playerData, nullptr);
  const int aFrame = a->frame();
  // b goes from 6.5 to 8.5 frames and the new c from 0 to 2, while the removed a stands still.
  player->advanceTime(2.0 / 30);
  EXPECT_EQ(a->frame(), aFrame);
  EXPECT_EQ(b->frame(), 8);
  EXPECT_EQ(c->frame(), 2);

  // Disposing unregisters the remaining movies and ends the watch on the root, so d, added later,
  // is not picked up.
  player->dispose();
  EXPECT_EQ(b->playerData, nullptr);
  EXPECT_EQ(c->playerData, nullptr);
  player->advanceTime(1.0 / 30);
  EXPECT_EQ(c->frame(), 2);
  Ref<Movie> d = lib->createMovie("outer");
  root->addChild(d);
  EXPECT_EQ(d->playerData, nullptr);
}

TEST(MoviePlayer, AMovieRegisteredWithAnotherPlayerIsLeftAlone) {
  auto lib = reeltest::libraryOf("[" + reeltest::simpleMovie("m", 10) + "]");
  auto rootA = host::make<engine::display::Sprite>(), rootB = host::make<engine::display::Sprite>();
  auto playerA = host::make<MoviePlayer>(rootA), playerB = host::make<MoviePlayer>(rootB);
  Ref<Movie> movie = lib->createMovie("m");
  rootA->addChild(movie);
  auto node = movie->playerData;
  rootB->addChild(movie);  // removed from A (unlinked), then registered with B
  EXPECT_NE(movie->playerData, node);
  ASSERT_NE(movie->playerData, nullptr);
  // Player A must have dropped the movie: its advance leaves frame 0, and B's then moves it by
  // exactly one.
  playerA->advanceTime(1.0 / 30);
  EXPECT_EQ(movie->frame(), 0);
  playerB->advanceTime(1.0 / 30);
  EXPECT_EQ(movie->frame(), 1);
}

}  // namespace
