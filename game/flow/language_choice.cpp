/*
 * Builds one button per available language from a model entry and handles the taps on them.
 * OnCreate makes the copies and gives each its own language code as the argument of Choose; Choose
 * switches the texts, stores the code and has Mark redraw the tiles. Copies are found again by
 * name rather than kept in a list. A file-wide reference to the panel opened last lets other code
 * ask for it through OpenNow.
 */
#include "game/flow/language_choice.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/texts.h"

namespace {
using EM = ExtensionMethods;

// Set by Open and dropped by Close.
sw::Ref<LanguageChoice> g_open;

// OnCreate names the copies with this and Mark finds them by it, so both must keep using it.
std::string EntryName(const std::string& code) {
    return "Lang-" + code;
}
}  // namespace

void LanguageChoice::OnCreate() {
    if (!entry) return;
    sw::Node& model = *entry;
    const sw::Vec3 at = EM::GetLocalPosition(&model);
    const auto& all = sw::texts::Available();
    const int cols = std::max(columns, 1);
    for (std::size_t i = 0; i < all.size(); ++i) {
        sw::Node* e = sw::World::Get().Clone(model, EM::GetPosition(&model), {}, model.parent());
        e->setName(EntryName(all[i].code));
        e->place().setOwnScale(model.place().ownScale());  // the copy kept its world scale
        // Entries fill row by row: with 2 columns, entry 3 gets column 1 and row 1, which at the
        // default step is 320 to the right of the model and 90 below it.
        const auto col = static_cast<float>(static_cast<int>(i) % cols);
        const auto row = static_cast<float>(static_cast<int>(i) / cols);
        EM::SetLocalPosition(e, at.x + col * step.x, at.y - row * step.y, at.z);
        // The model's binding is copied with it, so each copy needs its own code here.
        if (auto* b = e->Get<sw::ui::Button>())
            for (auto& binding : b->onClick)
                if (binding.method == "Choose") binding.arg = sw::Arg(all[i].code);
        if (sw::Node* label = e->Find("Label"))
            if (auto* t = label->Get<sw::ui::Text>()) {
                t->key.clear();  // a language's own name, the same in every language
                t->text = all[i].name;
            }
        e->SetOn(true);
    }
    // The model served only as a pattern. Mark has to come after the loop, since it looks for the
    // copies.
    model.SetOn(false);
    Mark();
}

// Also checks that the panel is really showing, as it may have been hidden along with a parent
// without Close being called.
LanguageChoice* LanguageChoice::OpenNow() {
    LanguageChoice* c = g_open.get();
    return c && c->panel && c->panel->onInTree() ? c : nullptr;
}

void LanguageChoice::Open() {
    Mark();
    Need(panel.get()).SetOn(true);
    g_open = sw::Ref<LanguageChoice>(this);
}

void LanguageChoice::Choose(const std::string& code) {
    // The order matters: a tap on the current language ends here, and a code that Use turns down
    // never reaches the preferences.
    if (code == sw::texts::Current().code || !sw::texts::Use(code)) return;
    sw::prefs::Global().SetString(sw::texts::kPrefKey, code);
    sw::Logf("Language {} (chosen)", code);
    Mark();
}

void LanguageChoice::Close() {
    Need(panel.get()).SetOn(false);
    // Another panel may have been opened since; its reference must survive this one's closing.
    if (g_open.get() == this) g_open = {};
}

void LanguageChoice::Mark() {
    if (!entry || !entry->parent()) return;
    for (const auto& l : sw::texts::Available())
        if (sw::Node* e = entry->parent()->Find(EntryName(l.code)))
            if (auto* img = e->Get<sw::ui::Image>())
                img->sprite = l.code == sw::texts::Current().code ? chosen : tile;
}

void LanguageChoice::RegisterType() {
    sw::Register<LanguageChoice>("LanguageChoice", [](auto& t) {
        t.Field("panel", &LanguageChoice::panel);
        t.Field("entry", &LanguageChoice::entry);
        t.Field("columns", &LanguageChoice::columns);
        t.Field("step", &LanguageChoice::step);
        t.Field("tile", &LanguageChoice::tile);
        t.Field("chosen", &LanguageChoice::chosen);
        t.Method("Open", &LanguageChoice::Open);
        t.Method("Choose", &LanguageChoice::Choose);
        t.Method("Close", &LanguageChoice::Close);
    });
}
