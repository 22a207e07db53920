// What a child has done that outlives the run. The treated patients are the "Level" string of
// CommonManager::UpdateLevels (a "1" at position n: patient n finished); the props unlocked by
// a video keep their own keys, which are listed under "Unlocks" so that Start again finds them.
// The music and sound switches are not kept.
#pragma once
#include <string>

namespace progress {

// Reads the stored "Level" into CommonManager::finishedLevels, which only gains finished
// patients. A stored value that is not a row of finished patients (another character than 0
// or 1, longer than the 18 levels, not a string) is kept aside under "Level.corrupt-<UTC
// time>", logged, and reads as nothing finished.
void ReadTreated();
// Patient n has been treated: stored through UpdateLevels, the earlier positions written as
// "0" where nothing is known of them, so that the positions line up whatever the order.
void RecordTreated(int n);
// A prop unlocked for good under the preference `key`.
void RememberUnlock(const std::string& key);
// Forgets the treated patients and every remembered unlock, stored and in memory: the patients
// lock again as on a first run.
void StartAgain();

}  // namespace progress
