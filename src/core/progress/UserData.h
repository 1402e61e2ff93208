#pragma once
// The saved game: the Globals entries named by "SaveList", written as one data text under the
// preference "Save" and restored from it at start-up.
namespace tolvar {

class UserData {
 public:
  UserData() = delete;

  // Copies the typed fields into Globals, writes the text under "Save" and flushes the preferences.
  static void Save();
  // Restores "Save" into Globals and the typed fields. A save that is absent, damaged, from another
  // data version, lacking a saved name or holding an entry of another kind than the globals' is
  // replaced by the current state.
  static void Load();
  // Deletes "Save", then saves the current state.
  static void Reset();
};

}  // namespace tolvar
