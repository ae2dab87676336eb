// The event types of a list collection besides "change".
#pragma once

namespace widgets::events {

class CollectionEventType {
 public:
  CollectionEventType() = delete;

  static constexpr const char* RESET = "reset";
  static constexpr const char* ADD_ITEM = "addItem";
  static constexpr const char* REMOVE_ITEM = "removeItem";
  static constexpr const char* REPLACE_ITEM = "replaceItem";
  static constexpr const char* UPDATE_ITEM = "updateItem";
};

}  // namespace widgets::events
