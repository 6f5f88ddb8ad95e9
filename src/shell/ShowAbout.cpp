/*
 * Builds the about window, a product heading with icon and version above a supplier tab with two
 * links, and then serves its events until the window closes. Both links go through OpenDocument,
 * which hands them to the desktop.
 */
#include "dictionary/globals.h"
#include "framework/procedures.h"
#include "platform/ui/window.h"
#include "shell/core/documents.h"
#include "shell/frame.h"
#include "shell/core/paths.h"

namespace tav::shell {

using namespace tav::dict;

void ShowAbout() {
  // Resets the path variables from the data set in force; files already open keep the file they
  // opened.
  SetDataFileNames();
  constexpr int32_t kLinkColour = ui::rgb(0, 0, 255);

  ui::Window w("Om Lumo Fenvald");
  w.icon("Tavrik.ico");
  w.string("HEADING", "Om Lumo Fenvald").font("Arial", 12, true);
  // The program's icon beside its name in large type and the version.
  ui::Control& title = w.row("TITLE_ROW");
  title.image("ICON", "Tavrik.ico").at(-1, -1, 36, 30);
  ui::Control& name = title.region("NAME");
  name.string("PRODUCT", "Fenvald").font("Arial", 26, true);
  name.string("VERSION", ui::bind(GLO_VERSJON_STRING));
  ui::Control& tab = w.sheet("SHEET1").tab("TAB1", "&Leverandørdata");
  ui::Control& web = tab.row("WEB_ROW");
  web.prompt("WEB_PROMPT", "Internett:");
  web.button("WEB_LINK", std::string(kSupplierWeb)).fontColor(kLinkColour).link();
  ui::Control& mail = tab.row("MAIL_ROW");
  mail.prompt("MAIL_PROMPT", "Email:");
  // The button shows the bare address. MailLink later adds the "mailto:" that makes OpenDocument
  // apply kMailLinkLimit instead of its 255-character cut.
  mail.button("MAIL_LINK", std::string(kSupplierMail)).fontColor(kLinkColour).link();
  ui::Control& buttons = w.row();
  buttons.button("CLOSEBUTTON", "Avbryt").defaultButton();
  buttons.button("HELPBUTTON", "&Hjelp");

  // Closing does not leave the loop directly: it ends when accept() returns nothing.
  while (auto ev = w.accept()) {
    if (ev->accepted("WEB_LINK"))
      OpenDocument(static_cast<int32_t>(w.handle()), kSupplierWeb);
    else if (ev->accepted("MAIL_LINK"))
      OpenDocument(static_cast<int32_t>(w.handle()), MailLink({std::string(kSupplierMail)}));
    else if (ev->accepted("CLOSEBUTTON"))
      w.close();
    else if (ev->accepted("HELPBUTTON"))
      tav::framework::ShowHelp();
  }
}

}  // namespace tav::shell
