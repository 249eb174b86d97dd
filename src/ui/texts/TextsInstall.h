// The window texts in the program: the windows walked for the texts feature, the header's flag
// images choosing the interface language, and the maintenance window "get element text" from the
// header's context menu for master users (its place until the profile window has its "admin text"
// button).
#pragma once

namespace rr::texts {
class Texts;
}

namespace rr::ui {

class PageHost;
class TForm1;
class TFormGetElementText;

class TextsInstall {
public:
    static void install(PageHost& host, texts::Texts& texts);
    // The maintenance window, made at its first use.
    static TFormGetElementText* showMaintenance(TForm1& form, texts::Texts& texts);
};

} // namespace rr::ui
