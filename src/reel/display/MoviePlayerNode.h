// A movie's place in a movie player's list (internal to the package). The
// player holds the list from its head; the movie holds its node as its
// player data, the node the movie only weakly.
#pragma once

#include "host/core/Object.h"

namespace reel::display {

class Movie;
class MoviePlayer;

class MoviePlayerNode : public host::Object {
 public:
  MoviePlayerNode(Movie* movie, MoviePlayer* player);

  host::Weak<Movie> movie;
  host::Weak<MoviePlayer> player;
  // The list owns its nodes forward; `prev` is a plain back link.
  MoviePlayerNode* prev = nullptr;
  host::Ref<MoviePlayerNode> next;
};

}  // namespace reel::display
