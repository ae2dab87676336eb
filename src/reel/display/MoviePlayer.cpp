/*
 * Registers movies as they join the display tree under a root and advances them from a linked
 * list. The ADDED and REMOVED listeners walk the event target's subtree through addMovies and
 * removeMovies, which link or unlink nodes. A movie's playerData marks it as registered and leads
 * back to its node. dispose takes away both the listeners and the links.
 */
#include "reel/display/MoviePlayer.h"

#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "reel/display/Movie.h"

namespace reel::display {

using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;

MoviePlayerNode::MoviePlayerNode(Movie* movie, MoviePlayer* player)
    : movie(movie), player(player) {}

MoviePlayer::MoviePlayer(const host::Ref<DisplayObjectContainer>& root) : mDisplayRoot(root) {
  root->addEventListener(engine::events::Event::ADDED, host::Function(this, &MoviePlayer::onAdded));
  root->addEventListener(engine::events::Event::REMOVED,
                         host::Function(this, &MoviePlayer::onRemoved));
}

MoviePlayer::~MoviePlayer() {
  while (mHead) mHead = host::Ref<MoviePlayerNode>(mHead->next);
}

const host::ClassInfo& MoviePlayer::staticClassInfo() {
  static const host::ClassInfo info("reel.display::MoviePlayer", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& MoviePlayer::classInfo() const { return staticClassInfo(); }

void MoviePlayer::onAdded(engine::events::Event* e) {
  addMovies(dynamic_cast<DisplayObject*>(e->target()));
}

void MoviePlayer::onRemoved(engine::events::Event* e) {
  removeMovies(dynamic_cast<DisplayObject*>(e->target()));
}

void MoviePlayer::addMovies(DisplayObject* disp) {
  if (auto* movie = dynamic_cast<Movie*>(disp)) {
    // The walk ends at a movie, whose layers advance what is nested in it. One that already has a
    // node, whichever player made it, is not linked again.
    if (dynamic_cast<Movie*>(movie->parent()) || movie->playerData) return;
    auto node = host::make<MoviePlayerNode>(movie, this);
    movie->playerData = node;
    // Nodes go in at the head and siblings are walked last to first, so children A, B, C are
    // listed, and advanced, in that order.
    node->next = mHead;
    if (mHead) mHead->prev = node.get();
    mHead = node;
  } else if (auto* container = dynamic_cast<DisplayObjectContainer*>(disp)) {
    for (int i = container->numChildren() - 1; i >= 0; --i)
      addMovies(container->getChildAt(i).get());
  }
}

void MoviePlayer::removeMovies(DisplayObject* disp) {
  if (auto* movie = dynamic_cast<Movie*>(disp)) {
    host::Ref<MoviePlayerNode> node = movie->playerData;
    // A movie registered with another player keeps its node.
    if (!node || node->player.get() != this) return;
    movie->playerData = nullptr;
    // The node's own next stays set, since advanceTime may be standing on this node and goes on
    // from it.
    if (node->prev) {
      node->prev->next = node->next;
      if (node->next) node->next->prev = node->prev;
    } else if (node == mHead) {
      mHead = node->next;
      if (mHead) mHead->prev = nullptr;
    } else {
      throw host::Error("Movie list is broken, somehow");
    }
  } else if (auto* container = dynamic_cast<DisplayObjectContainer*>(disp)) {
    for (int i = container->numChildren() - 1; i >= 0; --i)
      removeMovies(container->getChildAt(i).get());
  }
}

// Movies registered during the walk join at the head, behind it, and get their first step on the
// next call.
void MoviePlayer::advanceTime(double dt) {
  // Each node is held for its step, so a movie that leaves the list while it
  // advances leaves the walk intact.
  for (host::Ref<MoviePlayerNode> node = mHead; node; node = node->next)
    if (host::Ref<Movie> movie = node->movie.lock()) movie->advanceTime(dt);
}

// Clearing playerData matters beyond this player: another player's addMovies skips a movie that
// still has a node.
void MoviePlayer::dispose() {
  if (auto root = mDisplayRoot.lock()) {
    root->removeEventListener(engine::events::Event::ADDED,
                              host::Function(this, &MoviePlayer::onAdded));
    root->removeEventListener(engine::events::Event::REMOVED,
                              host::Function(this, &MoviePlayer::onRemoved));
  }
  for (host::Ref<MoviePlayerNode> node = mHead; node; node = node->next)
    if (host::Ref<Movie> movie = node->movie.lock()) movie->playerData = nullptr;
  // Unlink iteratively so a long list is not freed by recursion.
  while (mHead) mHead = host::Ref<MoviePlayerNode>(mHead->next);
}

}  // namespace reel::display
