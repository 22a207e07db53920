// The game in a browser page: the few things a page does differently from a desktop window.
// Elsewhere these calls do nothing. The page itself (its shell, manifest and service worker)
// lives in app/web/; scripts/web.sh builds it.
#pragma once
#include <string>
#include <vector>

namespace sw::render {
class Renderer;
}

namespace sw::app::web {

// The window follows the page's size (the player turns the phone, the toolbar hides).
void FitWindowToPage(render::Renderer& renderer);
// The first tap of this button (and any later one while the page is not on the whole screen)
// asks the browser for the whole screen, turned sideways where it allows that.
void OfferWholeScreen(std::string button);
// Each frame: finds that button in a scene just loaded.
void WatchWholeScreenButton();
// Whether the page's WebGL context is lost: the game stands still until it is given back, and
// then the renderer makes its drawing again (true until then).
bool DrawingLost(render::Renderer& renderer);
// Keeps the phone's screen on (the page's screen wake lock) while `on`, and lets it go when not;
// the browser lets it go while the page is hidden, and it is taken again when the page is back.
void KeepScreenOn(bool on);
// After the preferences were written: the page copies them to IndexedDB.
void PrefsSaved();
// Once the preferences are open: the page tells the game what keeps its saves from lasting
// (the browser's storage refused, missing, silent or full, or another tab owning them), now and
// whenever it happens later; the game tells the player once.
void HearStorage();
// Whether the game runs in a browser page (rather than in node, which plays the host's files).
bool InPage();
// The languages the browser says its person reads, most wanted first (navigator.languages);
// nothing outside a page.
std::vector<std::string> BrowserLanguages();
// After a frame was drawn: the page notes when the first one was (its benchmark reads it).
void FrameShown();
// Once at start-up: whenever the page goes out of sight (a hidden tab, the phone held upright,
// which the page covers with "Turn me sideways!") the game holds still and its sound is
// silent; back in sight, both go on from where they were.
void WatchPage();
// The run has ended (the door out): a page cannot close its tab, so it says "See you soon!"
// with a button to play again, and an installed page closes where the browser lets it.
void RunEnded();

}  // namespace sw::app::web
