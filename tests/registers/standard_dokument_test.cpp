// The standard documents: the list follows the program-wide document type,
// a new document takes it, the template file is chosen and opened, and a
// delete asks without the form.
#include "dictionary/shared.h"
#include "framework/fixture.h"
#include "framework/requests.h"
#include "platform/os/document.h"
#include "platform/ui/window.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;

// A change-order form on a thread of its own: its button picks a letter
// template as the real form does.
void ChangeOrderForm(std::shared_ptr<Outcome> o) {
  ui::Window w("Skjema endring");
  std::string template_;
  w.string("BREVMAL", ui::bind(template_));
  w.button("BREVMAL_BUTTON", "...");
  while (auto ev = w.accept())
    if (ev->accepted("BREVMAL_BUTTON")) {
      // The request goes in before the call and the response comes out after it. The chosen
      // template is read from the S_D record, which the picker leaves on the selected row, so it
      // is copied before anything else touches that record. The response is then put back to
      // cancelled so that a completed pick does not linger on this thread.
      OpenFiles files{File_Standard_dokument};
      Glo_Dokumenttype = "Endring";
      Thr_Request = fw::kSelect;
      tav::registers::BrowseStandard_dokument();
      o->response = Thr_Response;
      if (Thr_Response == fw::kCompleted) template_ = S_D.BREVMAL.clip();
      Thr_Response = fw::kCancelled;
    }
}

// Each test starts from the same four documents and a blank document type. The type is a
// program-wide variable, so it is reset at both ends of a test; otherwise one test's choice would
// decide what the next one lists.
class Standard_dokumentTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tav::os::setDocumentService(&documents);
    FileName_Datasett = GLO_PROGRAMPATH.clip() + "\\Datasett.tps";
    // The directory is set before PutDatasettInForce is called; the template dialog is later
    // expected to start there when a document has no template yet.
    DAT.DOKUMENTFILER = root + "/dokumenter";
    tav::dict::PutDatasettInForce();
    Glo_Dokumenttype = "";
    // Two of the types differ in letter case alone, so a list for either spelling must give both
    // rows. Each template path is built from the name: "Purring" gets "/maler/Purring.doc".
    for (auto [type, name] : {std::pair{"", "Notat"}, {"Endring", "Endringsbrev"}, {"endring", "Purring"},
                              {"Varsel", "Svarbrev"}}) {
      Open(S_D);
      S_D.clear();
      S_D.DOKUMENTTYPE = type;
      S_D.DOKUMENTNAVN = name;
      S_D.BREVMAL = std::string("/maler/") + name + ".doc";
      S_D.add();
    }
  }
  void TearDown() override {
    WindowTest::TearDown();
    // The service is a member of this fixture, so the program must let go of the pointer before
    // the fixture is destroyed.
    tav::os::setDocumentService(nullptr);
    Glo_Dokumenttype = "";
  }
  // The browse runs on a thread of its own. A test that wants a certain type sets Glo_Dokumenttype
  // before calling this.
  Win Start() {
    tav::START(tav::registers::BrowseStandard_dokument);
    return drv->waitWindow("Tabell standarddokumenter");
  }
  std::vector<std::string> Listed(Win w) { return Column(w, "LIST"); }
  tav::os::DocumentRequest Opened() {
    auto r = documents.requests();
    documents.clear();
    return r.empty() ? tav::os::DocumentRequest{"<none>"} : r.back();
  }

  tav::os::RecordingDocumentService documents;
};

TEST_F(Standard_dokumentTest, TheListShowsTheDocumentsOfTheCurrentType) {
  Win w = Start();
  EXPECT_EQ(Listed(w), (std::vector<std::string>{"Notat"}));  // blank after start-up
  drv->press(w, "INSERT");  // no type and no name: it would vanish from every list
  Win f = drv->waitWindow("Skjema standarddokument");
  // A refused OK leaves the form open, so it has to be cancelled before the test can go on.
  drv->press(f, "OK");
  Answer("Dokumentnavn må fylles ut!", ui::Button::Ok);
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  struct Case {
    const char* type;
    std::vector<std::string> listed;
  } cases[] = {
      {"Endring", {"Endringsbrev", "Purring"}},
      {"ENDRING", {"Endringsbrev", "Purring"}},  // letter case ignored
      {"Varsel", {"Svarbrev"}},
      {"Ukjent", {}},
  };
  // The entry is written through to the shared variable as typed: "ENDRING" finds both spellings
  // but is itself stored as "ENDRING".
  for (const Case& c : cases) {
    drv->set(w, "GLO_DOKUMENTTYPE", c.type);
    EXPECT_EQ(Listed(w), c.listed) << c.type;
    EXPECT_EQ(Glo_Dokumenttype.clip(), c.type);
  }

  // A picker on another thread sets the type; this list follows when it
  // gains the focus.
  drv->set(w, "GLO_DOKUMENTTYPE", "Varsel");
  auto o = std::make_shared<Outcome>();
  tav::START([o] { ChangeOrderForm(o); });
  Win caller = drv->waitWindow("Skjema endring");
  drv->press(caller, "BREVMAL_BUTTON");
  Win picker = drv->waitWindow("Tabell standarddokumenter");
  // The caller set the type to "Endring" before the picker opened, so the picker lists two rows
  // although the first window was left on "Varsel". Row 2 is "Purring", whose template must reach
  // the caller's field.
  EXPECT_EQ(Listed(picker), (std::vector<std::string>{"Endringsbrev", "Purring"}));
  drv->choose(picker, "LIST", 2);
  drv->press(picker, "SELECT");
  drv->waitClosed(picker);
  EXPECT_EQ(drv->value(caller, "BREVMAL"), "/maler/Purring.doc");
  drv->activate(w);
  EXPECT_EQ(Listed(w), (std::vector<std::string>{"Endringsbrev", "Purring"}));
  EXPECT_EQ(drv->value(w, "GLO_DOKUMENTTYPE"), "Endring");
}

TEST_F(Standard_dokumentTest, ANewDocumentTakesTheTypeAndItsTemplateIsChosenAndOpened) {
  // The lower-case spelling is deliberate: it shows below that the new document takes the type
  // exactly as it stands, while the list still groups it with "Endring".
  Glo_Dokumenttype = "endring";
  Win w = Start();
  drv->press(w, "INSERT");
  Win f = drv->waitWindow("Skjema standarddokument");
  EXPECT_EQ(drv->control(f, "S_D_DOKUMENTTYPE").kind, ui::Kind::String);  // shown, not edited
  EXPECT_EQ(drv->value(f, "S_D_DOKUMENTTYPE"), "endring");
  EXPECT_EQ(drv->focus(f), "S_D_DOKUMENTNAVN");
  drv->set(f, "S_D_DOKUMENTNAVN", "Svar");

  drv->press(f, "LOOKUPFILE");  // a blank template starts in the document directory
  ui::Request d = drv->waitDialog();
  EXPECT_EQ(d.title, "Velg en file");
  EXPECT_EQ(d.path, root + "/dokumenter");
  EXPECT_EQ(d.filter, "Dokument-filer|*.doc|All Files|*.*");
  drv->answerDialog(d, "/maler/svar.doc");
  EXPECT_EQ(drv->value(f, "S_D_BREVMAL"), "/maler/svar.doc");
  drv->press(f, "LOOKUPFILE");  // then from the template; a cancel changes nothing
  d = drv->waitDialog();
  EXPECT_EQ(d.path, "/maler/svar.doc");
  drv->answerDialog(d, std::nullopt);
  EXPECT_EQ(drv->value(f, "S_D_BREVMAL"), "/maler/svar.doc");

  drv->press(f, "AAPNE_BUTTON");  // the template as typed, not yet saved
  tav::os::DocumentRequest r = Opened();
  EXPECT_EQ(r.target, "/maler/svar.doc");
  EXPECT_EQ(r.verb, "Open");
  EXPECT_EQ(r.show, tav::os::ShowMode::Maximized);
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Listed(w), (std::vector<std::string>{"Endringsbrev", "Purring", "Svar"}));
  // The key is looked up with another letter case than was saved. Had the read found nothing, the
  // field would still hold "Endring", so getting "endring" back proves both the match and the
  // stored spelling.
  S_D.DOKUMENTTYPE = "Endring";
  S_D.DOKUMENTNAVN = "Svar";
  S_D.get(S_D.DOKUMENTTYPE_KEY);
  EXPECT_EQ(S_D.DOKUMENTTYPE.clip(), "endring");

  drv->choose(w, "LIST", 1);
  drv->press(w, "DOKUMENT_BUTTON");
  EXPECT_EQ(Opened().target, "/maler/Endringsbrev.doc");
  drv->set(w, "GLO_DOKUMENTTYPE", "Ukjent");
  drv->press(w, "DOKUMENT_BUTTON");  // an empty list passes a blank name
  EXPECT_EQ(Opened().target, "");
}

TEST_F(Standard_dokumentTest, ADeleteAsksWithoutTheFormAndCancelKeepsTheDocument) {
  Glo_Dokumenttype = "Endring";
  Win w = Start();
  drv->press(w, "DELETE");
  Answer("You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
         ui::Button::Cancel);
  // One window means that the form was not opened for the question.
  EXPECT_EQ(drv->windows().size(), 1u);
  EXPECT_EQ(Listed(w), (std::vector<std::string>{"Endringsbrev", "Purring"}));
  drv->rightClick(w, "LIST", 2);
  ui::Request p = drv->waitPopup();
  EXPECT_EQ(p.text, "&Ny|&Endre|&Slett|-|~&Velg");
  // The third entry of the popup is "&Slett". It was opened on row 2, so confirming removes
  // "Purring" and leaves the first row.
  drv->choosePopup(p, 3);
  Answer("You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
         ui::Button::Ok);
  EXPECT_EQ(Listed(w), (std::vector<std::string>{"Endringsbrev"}));
}

}  // namespace
}  // namespace fwtest
