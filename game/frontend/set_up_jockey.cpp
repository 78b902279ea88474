#include "game/frontend/set_up_jockey.h"

#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

void SetUpJockey::dress(int x) {
    if (x < 0 || x >= static_cast<int>(Tex.size())) return;
    if (MeshRenderer* body = PlayerBody.get())
        if (auto m = body->material()) m->setMainTexture(Tex[static_cast<std::size_t>(x)]);
}

void SetUpJockey::start() {
    dress(0);
    Prefs::setInt(prefs::JockeyTex, 0);
    if (Text* t = NameField.get()) t->setText(MyName);
    Prefs::setString(prefs::JockeyName, MyName);
}

void SetUpJockey::SetTexture(int x) {
    // Outfit buttons pass only numbers within Tex; anything else is ignored
    // rather than stored as an outfit that does not exist.
    if (x < 0 || x >= static_cast<int>(Tex.size())) return;
    texNo = x;
    dress(x);
}

void SetUpJockey::GoToHome() {
    Prefs::setInt(prefs::JockeyTex, texNo);
    Prefs::setInt(prefs::JockeySet, 1);
    gameObject().setActive(false);
    if (Text* t = NameField.get()) MyName = t->text();
    // The race names its jockey from here; the setup's own keys stay as they are.
    Prefs::setString(prefs::JockeyShownName, MyName);
    if (GameObject* menu = MainMenu.get()) menu->setActive(true);
}
