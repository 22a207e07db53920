// The patient roster: who can be treated, what they say, where they are operated on and how
// long they have. One file (patients.json in the asset folder) so that a new patient is a line
// there, a level script, a level scene and its art, not an edit of every flow scene.
//
//   {"patients": [{"name": "Mia", "nameKey": "patient.mia",
//                  "intro": ["intro.mia.1", "intro.mia.2"],
//                  "introScene": "Intro", "levelScene": "Level1",
//                  "minutes": 4, "processes": 2,
//                  "picture": "patient-0", "bodyPicture": "patient-body-0",
//                  "buttonPicture": "patient-btn-0",
//                  "eyes": ["eyes-0", "eyes-half-0", "eyes-closed-0"],
//                  "openFromStart": false}, ...]}
//
// The name is the roster's own (English); what the menu shows is the text of "nameKey" in the
// text table (the name as written where there is no key), and "intro" holds the table's keys of
// the two texts typed in the introduction.
//
// Each patient's processes have their slots in CommonManager::processFinished one after
// another, in the roster's order: the first slot of a patient is the sum of the processes of
// the patients before. A patient open from the start is never locked in the menu; every other
// patient after the first waits for the one before it to succeed. "eyes" (open, half shut,
// shut) make the menu's button blink; without them it does not.
#pragma once
#include <string>
#include <vector>

struct Patient {
    std::string name;
    std::string nameKey;             // its text in the text table; may be empty
    std::vector<std::string> intro;  // the keys of the two texts of the introduction
    std::string introScene;
    std::string levelScene;
    int minutes = 0;
    int processes = 0;
    int firstSlot = 0;              // follows from the patients before
    std::string picture;            // standing, with eyes drawn apart (introduction, success, lost)
    std::string bodyPicture;        // lying on the table (operation room)
    std::string buttonPicture;      // the menu's patient button
    std::vector<std::string> eyes;  // the button's blink: open, half shut, shut; or none
    bool openFromStart = false;
};

namespace patients {

// Reads a roster file. Returns an error naming the file and the entry, or "" on success; on
// failure the roster in use is unchanged. A successful load also sizes the shared progress
// (CommonManager::processFinished, finishedLevels) to the roster.
std::string Load(const std::string& path);
// The roster in use; read from the asset folder's patients.json the first time it is needed.
// A missing or broken file is reported once on the log and leaves the roster empty.
const std::vector<Patient>& All();
int Count();
// Patient n; throws std::out_of_range for a number the roster does not have.
const Patient& At(int n);
// One past the last process slot of the roster.
int SlotCount();
// The patient whose level scene is `scene`, preferring `preferred` when it is one of them;
// −1 when no patient is operated on in that scene.
int ForLevelScene(const std::string& scene, int preferred);
// Forgets the roster, so the next use reads the asset folder again (tests).
void Reset();

}  // namespace patients
