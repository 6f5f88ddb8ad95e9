#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "framework/procedures.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "shell/frame.h"
#include "shell/startup.h"

namespace tav::shell {

using namespace tav::dict;
using ui::Ev;

bool LoginDialog() {
  Str<20> LOC_PASSORD;
  LOC_PASSORD.clear();

  ui::Window w("Lumo Fenvald - Påmelding");
  w.modal().help("Login").icon("Tavrik.ico");
  w.string("PRODUCT", "Fenvald").font("Arial", 26, true);
  w.string("VERSION", ui::bind(GLO_VERSJON_STRING));
  w.prompt("GLO_IDENT_PROMPT", "Brukernavn:");
  w.entry("GLO_IDENT", ui::bind(Glo_Ident), "@s10").upper().tip("Ident til saksbehandler");
  w.prompt("LOC_PASSORD_PROMPT", "Passord:");
  w.entry("LOC_PASSORD", ui::bind(LOC_PASSORD), "@s10").upper().password();
  ui::Control& buttons = w.row();
  buttons.button("OKBUTTON", "OK").defaultButton();
  buttons.button("CANCELBUTTON", "Avbryt");
  buttons.button("HELPBUTTON", "&Hjelp");

  auto refuse = [&w](const char* control) { w.refuseInput(control); };
  // With no known ident the stored password is blank, so any typed one
  // differs from it.
  auto passwordDiffers = [&] {
    Hold h(SBH);
    return SBH.IDENT.blank() ? !LOC_PASSORD.blank() : LoginAccepts(LOC_PASSORD.clip()) != LoginCheck::Accepted;
  };

  bool loggedIn = false;
  while (auto ev = w.accept()) {
    if (ev->is(Ev::OpenWindow)) {
      w.select("GLO_IDENT");
    } else if (ev->accepted("GLO_IDENT")) {
      if (!LoginFindIdent()) refuse("GLO_IDENT");
    } else if (ev->accepted("LOC_PASSORD")) {
      if (passwordDiffers()) refuse("LOC_PASSORD");
    } else if (ev->accepted("OKBUTTON")) {
      // Judged on the ident the window shows now, whatever was read before.
      if (!LoginFindIdent()) {
        refuse("GLO_IDENT");
        // A register without case officers refuses every ident: the user is
        // told why, and where the data set lies.
        if (LoginRegisterEmpty())
          ui::message("Datasettet har ingen saksbehandlere, så ingen kan melde seg på.|Datakatalog: " +
                          DatasettInForce().DATAKATALOG.clip(),
                      "Advarsel!", ui::Icon::Exclamation);
      } else if (LoginAccepts(LOC_PASSORD.clip()) != LoginCheck::Accepted) {
        refuse("LOC_PASSORD");
      } else {
        loggedIn = true;
        w.close();
      }
    } else if (ev->accepted("CANCELBUTTON")) {
      w.close();
    } else if (ev->accepted("HELPBUTTON")) {
      tav::framework::ShowHelp();
    } else if (ev->is(Ev::Rejected)) {
      refuse(ev->control.c_str());
    }
    // The close box cancels like "Avbryt": only OK logs in.
  }
  return loggedIn;
}

}  // namespace tav::shell
