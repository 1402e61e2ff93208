#pragma once
// The saved game: the Globals entries named by "SaveList", written as one data text under the
// preference "Save" and restored from it at start-up.
namespace tolvar {

class UserData {
 public:
  UserData() = delete;

  // Copies the typed fields into Globals, writes the text under "Save" and flushes the preferences: one
  // write of the file, complete. An entry that cannot be written stops the save (DataError, logged with
  // the entry's name) and the previous save stays.
  static void Save();
  // Restores "Save" into Globals and the typed fields. A save that is absent, from another data version
  // or without "VersionNumber" is replaced by the current state. Otherwise each saved entry stands on
  // its own: one that is missing, unreadable (a damaged line) or of another kind than the globals' (at
  // any depth) keeps its globals value, the others are restored, and the saved text as it was is kept
  // beside the preferences ("preferences.json.save.discarded") before the save is written again.
  static void Load();
  // Saves the current state in place of the stored save.
  static void Reset();
};

}  // namespace tolvar
