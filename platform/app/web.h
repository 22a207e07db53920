// The game in a browser page: the few things a page does differently from a desktop window.
// Elsewhere these calls do nothing. The page itself (its shell, manifest and service worker)
// lives in app/web/; scripts/web.sh builds it.
#pragma once

namespace sw::render {
class Renderer;
}

namespace sw::app::web {

// The window follows the page's size (the player turns the phone, the toolbar hides).
void FitWindowToPage(render::Renderer& renderer);
// After the preferences were written: the page copies them to IndexedDB.
void PrefsSaved();
// Once the preferences are open: the page tells the game what keeps its saves from lasting
// (the browser's storage refused, missing, silent or full, or another tab owning them), now and
// whenever it happens later; the game tells the player once.
void HearStorage();
// Whether the game runs in a browser page (rather than in node, which plays the host's files).
bool InPage();
// After a frame was drawn: the page notes when the first one was (its benchmark reads it).
void FrameShown();

}  // namespace sw::app::web
