/*
 * Runs the dialog for one expected change and guards the budget amount behind it. Field edits lead
 * to refresh(), which rereads the linked records and works out the available budget. OK leads to
 * checks(), which puts its questions before any transaction, and then to the save entry, which
 * calls SaveForventet until the stored amount matches the one agreed to. All of this goes through
 * shared record buffers, so a lookup must prime its key first, and a scan of FOR must put the
 * user's unsaved edits back.
 */
#include <cmath>
#include <string>

#include "budget/upkeep.h"
#include "changes/changes.h"
#include "changes/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/calendar_button.h"
#include "framework/checked_read.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"

namespace tav::changes {

// Treats oldBelop as already part of forventet and gives it back before taking belop out, so an
// edit is not counted twice. With budget 100000, contract 60000, expected 30000, old amount 10000
// and new amount 15000, the result is 100000 - 90000 + 10000 - 15000 = 5000.
long long DisponibeltBudsjett(int32_t budsjett2, double kontrakt, int32_t forventet, int32_t oldBelop,
                              int32_t belop) {
  // Each term is turned into a double first, so the sums cannot overflow int32_t.
  const double d = double(budsjett2) - (kontrakt + double(forventet)) + double(oldBelop) - double(belop);
  return WholeOf(d);
}

namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

using fw::ReadOk;

// The record last saved from this form on any thread.
fw::HistoryRecord gHistory;

using fw::ReadOrClear;

class ForventetForm final : public fw::UpdateForm {
 public:
  ForventetForm() : UpdateForm("Forventet endring", FOR) {
    files = {File_Budsjett, File_Endring, File_Forventet, File_Kontr_L, File_Kontrakt, File_Prosjekt};
    checkAccess = true;
    right = "";
    deleteText = "Tast OK for å slette!";
    historyKey = ui::Key::CtrlGrave;
    history = &gHistory;
    snapshot = SnapshotLinksForventet;
    numbering = {&FOR.FORVENTET_KEY, 1};
    // The record an unsaved insert added for its number never reached the
    // totals (it holds no amount): it goes without upkeep.
    numbering.plainRemoval = true;
    duplicateKeyText = "For:Forventet_Key";
    // Repeats the save for as long as it refuses because of the amount on the budget line. If the
    // user agreed to replace 5000 and the line now holds 7000, the save writes nothing and hands
    // back 7000; a new Yes then covers exactly 7000.
    saveEntry = [this](int request, const void* opening) {
      ReplaceQuestion q;
      q.yes = replace_;
      if (replace_) q.shown = replaceShown_;
      for (;;) {
        const SaveResult r = SaveForventet(request, *static_cast<const ForventetRecord*>(opening), q);
        if (!q.askAgain) return EntryResult{r.response, r.reread, r.close};
        // The line holds another amount than the question showed (or one
        // where none was asked): asked again, outside the save, with the
        // amount as stored.
        const int32_t stored = *q.askAgain;
        // A No ends the attempt with nothing written, since the save sets askAgain only when it
        // refuses.
        if (!askReplace(lineKonto_, stored)) return EntryResult{fw::kCancelled, false, false, cancelId};
        replace_ = true;
        replaceShown_ = stored;
        q = ReplaceQuestion{};
        q.yes = true;
        q.shown = stored;
      }
    };
  }

 private:
  std::string accessProject() override { return FOR.OPPDRAG_NR.clip(); }

  bool prime() override {
    // The amount stays with the form until the save: the record added for
    // the number holds none.
    primedBelop_ = FOR.BELOP.get();
    // Zeroed only for the record that reserves the number; opened() puts the amount back on an
    // insert.
    FOR.BELOP = 0;
    return true;
  }

  // The control ids are looked up as text in refresh(), checks() and handle(), so an id changed
  // here must be changed there too.
  void build(ui::Window& w) override {
    w.help("Skjema Forventet");
    auto& sheet = w.sheet("SHEET");
    auto& gen = sheet.tab("GENERELT", "&Generelt");
    field(gen, "FOR_FORVENTET_NR", "Forventet nr.:", FOR.FORVENTET_NR, "@N4");
    auto& flags = gen.row("FLAG_ROW");
    checkField(flags, "FOR_ENDRING", "Endring", FOR.ENDRING);
    checkField(flags, "FOR_KONTRAKT", "Kontrakt", FOR.KONTRAKT).tip("Skal den forventede endringen knyttes til en kontrakt");
    auto& endr = gen.row("ENDRING_ROW");
    field(endr, "FOR_ENDRING_NR", "Endring Nr:", FOR.ENDRING_NR, "@n_4B");
    endr.button("ENDRING_BUTTON", "...").tip("Tabell over endringer");
    endr.string("END_EKSTERNT_NR", ui::bind(END.EKSTERNT_NR), "@s4");
    endr.string("END_TEKST", ui::bind(END.TEKST));
    auto& kon = gen.row("KONTRAKT_ROW");
    field(kon, "FOR_KONTRAKT_NR", "Kontrakt Nr:", FOR.KONTRAKT_NR, "@n4B");
    kon.button("KONTRAKT_BUTTON", "...").tip("Tabell over kontrakter");
    kon.string("KON_TEKST", ui::bind(KON.TEKST));
    auto& konto = gen.row("KONTO_ROW");
    field(konto, "FOR_KONTO_NR", "Konto Nr:", FOR.KONTO_NR, "@s8").tip("Bygningsdelskode");
    konto.button("KONTO_BUTTON", "...").tip("Tabell kontoplan");
    konto.string("BUD_KONTO_TEKST", ui::bind(BUD.KONTO_TEKST), "@s20");
    field(gen, "FOR_TEKST", "Tekst:", FOR.TEKST, "@s60");
    field(gen, "FOR_BELOP", "Beløp:", FOR.BELOP, "@N-15.B").tip("Beløp for denne bygn.del.");
    auto& frist = gen.row("FRIST_ROW");
    field(frist, "FOR_FRIST_BESTILLING", "Frist bestilling:", FOR.FRIST_BESTILLING, "@d05.B");
    kalender_.build(frist);
    auto& disp = gen.row("DISP_ROW");
    disp.prompt("LOC_DISPONIBELTBUDSJETT_PROMPT", "Disp. budsjett:");
    disp.string("LOC_DISPONIBELTBUDSJETT", ui::bind(disponibelt_), "@N-15.B");
    disp.image("WARNING_ICON", "~Exclamation.ico");
    auto& kom = sheet.tab("KOMMENTAR", "&Kommentar");
    kom.memo("FOR_KOMMENTAR", ui::bind(FOR.KOMMENTAR), 10).tip("Kommentar til forventet");
    actionMessage(w.root());
    auto& reg = w.row("REG_ROW");
    field(reg, "FOR_REG_DATO", FOR.REG_DATO, "@d05.B");
    field(reg, "FOR_REG_IDENT", FOR.REG_IDENT, "@s10");
    auto& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HJELP", "Hjelp");
    // checks() stamps date and user on OK and would overwrite anything typed in these two fields.
    w["FOR_REG_DATO"].readOnly();
    w["FOR_REG_IDENT"].readOnly();
  }

  void opened() override {
    if (request() == fw::kInsert) FOR.BELOP = primedBelop_;
    // The amount the available budget counts as already in the totals.
    oldBelop_ = request() == fw::kInsert ? primedBelop_ : FOR.BELOP.get();
    // checks() compares against this to see whether a change moves the amount to another account.
    oldKonto_ = FOR.KONTO_NR;
  }

  // DisplayForventet.
  void refresh() override {
    // The texts and sums on the form come from these buffers, so every link is reread at each
    // refresh, with its key fields filled in before the read.
    BUD.OPPDRAG_NR = FOR.OPPDRAG_NR;
    BUD.KONTO_NR = FOR.KONTO_NR;
    ReadOrClear(BUD, BUD.BUDSJETT_KEY);
    KON.OPPDRAG_NR = FOR.OPPDRAG_NR;
    KON.KONTRAKT_NR = FOR.KONTRAKT_NR.get();
    ReadOrClear(KON, KON.KONTR_KEY);
    END.OPPDRAG_NR = FOR.OPPDRAG_NR;
    END.ENDRING_NR = FOR.ENDRING_NR.get();
    ReadOrClear(END, END.ENDRING_KEY);
    PRO.OPPDRAG_NR = FOR.OPPDRAG_NR;
    ReadOrClear(PRO, PRO.PROSJEKT_KEY);
    ui::Window& w = window();
    // Clearing the tick also drops the number, so no link stays behind in a hidden field.
    if (FOR.ENDRING == 0) FOR.ENDRING_NR = 0;
    for (const char* id : {"FOR_ENDRING_NR_PROMPT", "FOR_ENDRING_NR", "ENDRING_BUTTON"}) w[id].hide(FOR.ENDRING == 0);
    if (FOR.KONTRAKT == 0) FOR.KONTRAKT_NR = 0;
    for (const char* id : {"FOR_KONTRAKT_NR_PROMPT", "FOR_KONTRAKT_NR", "KONTRAKT_BUTTON"})
      w[id].hide(FOR.KONTRAKT == 0);
    // The dots on the tab show that the memo holds text without the tab being opened.
    w["KOMMENTAR"].text(FOR.KOMMENTAR.blank() ? "&Kommentar" : "&Kommentar...");
    // Counts from the amount at opening, not from the last refresh: raising 10000 to 15000 lowers
    // the figure by 5000 however often this runs.
    disponibelt_ = DisponibeltBudsjett(BUD.BUDSJETT_2.get(), BUD.KONTRAKT.get(), BUD.FORVENTET.get(), oldBelop_,
                                       FOR.BELOP.get());
    const bool over = disponibelt_ < 0;
    w["WARNING_ICON"].hide(!over);
    // The colour value has blue in its high byte, so 0xFF is red and 0xFF0000 is blue.
    w["FOR_BELOP"].fontColor(over ? ui::bgr(0xFF) : ui::bgr(0));
    w["LOC_DISPONIBELTBUDSJETT"].fontColor(over ? ui::bgr(0xFF) : ui::bgr(0xFF0000));
  }

  // An OK test: the record of the key in `f`'s buffer must exist. A read
  // that failed is said as the save's failure, not as a missing record.
  bool exists(st::File& f, const st::Key& key, const char* missing, const char* focus, bool withBeep) {
    return fw::Required(fw::ReadChecked(f, key), window(), focus, missing, withBeep);
  }

  // Returns false to keep the form open, with the focus on the control that needs attention. The
  // lookups come first, then the overdraft warning, then the replace question; a delete skips all
  // three.
  bool checks() override {
    if (request() == fw::kInsert || request() == fw::kChange || request() == fw::kView) {
      BUD.OPPDRAG_NR = FOR.OPPDRAG_NR;
      BUD.KONTO_NR = FOR.KONTO_NR;
      if (!exists(BUD, BUD.BUDSJETT_KEY, "Angitt budsjettkonto finnes IKKE!", "FOR_KONTO_NR", false)) return false;
      // Copied because refresh() below reads into the same buffer again, while the replace
      // question rests on this read.
      const BudsjettRecord line = BUD;
      lineKonto_ = line.KONTO_NR;
      // Number 0 means no link, so there is nothing to look up.
      if (FOR.KONTRAKT_NR != 0) {
        KON.OPPDRAG_NR = FOR.OPPDRAG_NR;
        KON.KONTRAKT_NR = FOR.KONTRAKT_NR.get();
        if (!exists(KON, KON.KONTR_KEY, "Angitt kontrakt finnes IKKE!", "FOR_KONTRAKT_NR", true)) return false;
      }
      if (FOR.ENDRING_NR != 0) {
        END.OPPDRAG_NR = FOR.OPPDRAG_NR;
        END.ENDRING_NR = FOR.ENDRING_NR.get();
        if (!exists(END, END.ENDRING_KEY, "Angitt endring finnes IKKE!", "FOR_ENDRING_NR", true)) return false;
      }
      // Brings disponibelt_ in line with the final field values before it is tested.
      refresh();
      if (disponibelt_ < 0) {
        // The excess is shown as a positive amount: -2500 available is reported as 2500 too much.
        // The blanks that pad the picture are cut from the front.
        std::string over = formatPicture("@N-12.B", -double(disponibelt_));
        over.erase(0, over.find_first_not_of(' '));
        if (ui::message("Obs! Beløp overskrider disponibelt i budsjett med kr " + over + "|Vil du fortsette?",
                        "Advarsel!", ui::Icon::Exclamation, ui::Button::Yes + ui::Button::No,
                        ui::Button::No) != ui::Button::Yes) {
          window().select("FOR_BELOP");
          return false;
        }
      }
      // An answer from an earlier OK is dropped, since the account may have changed since then.
      replace_ = false;
      // A change that stays on its account already has its amount on the line, so only an insert
      // or a move can meet an amount registered there beforehand.
      const bool moved = request() == fw::kInsert || !(FOR.KONTO_NR == oldKonto_);
      // The scan comes last in the condition, so the file is walked only when a question is
      // otherwise due.
      if (moved && line.FORVENTET != 0 && !othersOnAccount()) {
        if (!askReplace(line.KONTO_NR, line.FORVENTET.get())) {
          window().select(cancelId);
          return false;
        }
        replace_ = true;
        // Kept so the save can tell whether the line still holds the amount the user agreed to.
        replaceShown_ = line.FORVENTET.get();
      }
    }
    // Viewing stops before the stamp, so a look does not alter the date and user in the buffer.
    if (request() == fw::kView) return true;
    FOR.REG_DATO = Today();
    FOR.REG_IDENT = Glo_Ident;
    return true;
  }

  // The replace question about `amount` on the budget line `konto` (as the
  // line spells it); true for Yes.
  bool askReplace(const Str<8>& konto, int32_t amount) {
    std::string text = formatPicture("@n-15`2", double(amount));
    text.erase(text.find_last_not_of(' ') + 1);
    // Only Yes agrees; any other answer leaves the registered amount alone.
    return ui::message("Nytt kontonummer: " + konto.str() + "!|Det er registrert kr.: " + text +
                           " som forventet for denne konto i budsjett.|Skal dette erstattes?",
                       "Skal forventet endres?", ui::Icon::Question, ui::Button::Yes + ui::Button::No,
                       ui::Button::No) == ui::Button::Yes;
  }

  // Whether an expected change other than this one is filed on the new
  // account: the save spares their amount, so there is nothing to replace.
  bool othersOnAccount() {
    // The scan uses the same buffer as the form's fields, so position, record and memo are all
    // kept aside first.
    const st::File::Current at = FOR.current();
    const ForventetRecord rec = FOR;
    const std::string memo = FOR.KOMMENTAR.clip();
    bool others = false;
    FOR.clear(-1);
    FOR.OPPDRAG_NR = rec.OPPDRAG_NR;
    FOR.KONTO_NR = rec.KONTO_NR;
    // Only project and account are given, and the walk follows the key from there until one of
    // them differs.
    FOR.setAt(FOR.FORVENTET_KEY2);
    for (FOR.next(); ReadOk(); FOR.next()) {
      if (!budget::SameKey(FOR.OPPDRAG_NR, rec.OPPDRAG_NR) || !budget::SameKey(FOR.KONTO_NR, rec.KONTO_NR)) break;
      // The record's own stored copy may turn up here and does not count; one other record settles
      // the answer.
      if (FOR.FORVENTET_NR != rec.FORVENTET_NR) {
        others = true;
        break;
      }
    }
    // The position goes back first and the fields and memo after it, so the buffer ends up holding
    // the user's edits.
    FOR.restoreCurrent(at);
    static_cast<ForventetRecord&>(FOR) = rec;
    FOR.KOMMENTAR = memo;
    return others;
  }

  // Returns true when the event is dealt with here; false leaves it to the framework, even where
  // the form has been refreshed.
  bool handle(const ui::Event& ev) override {
    if (kalender_.pressed(ev)) {
      refreshForm();
      return true;
    }
    if (ev.kind != ui::Ev::Accepted) return false;
    const std::string& id = ev.control;
    // A viewed record is still held to the tests of OK, so a look at it
    // shows what an edit would be refused for; nothing is saved.
    if (id == okId && request() == fw::kView) {
      if (checks()) window().close();
      return true;
    }
    if (id == "ENDRING_BUTTON") {
      // The picker's buffer carries data both ways: the current link goes in, and the chosen
      // record is read from it afterwards.
      END.OPPDRAG_NR = FOR.OPPDRAG_NR;
      END.ENDRING_NR = FOR.ENDRING_NR.get();
      if (fw::CallPicker("SelectEndring")) {
        FOR.ENDRING_NR = END.ENDRING_NR.get();
        // Choosing a change order also replaces the text and comment already typed.
        FOR.TEKST = END.TEKST;
        FOR.KOMMENTAR = END.KOMMENTAR;
      }
    } else if (id == "KONTRAKT_BUTTON") {
      KON.OPPDRAG_NR = FOR.OPPDRAG_NR;
      KON.KONTRAKT_NR = FOR.KONTRAKT_NR.get();
      if (fw::CallPicker("SelectKontrakt")) FOR.KONTRAKT_NR = KON.KONTRAKT_NR.get();
    } else if (id == "KONTO_BUTTON") {
      BUD.OPPDRAG_NR = FOR.OPPDRAG_NR;
      BUD.KONTO_NR = FOR.KONTO_NR;
      if (fw::CallPicker("SelectBudsjett")) FOR.KONTO_NR = BUD.KONTO_NR;
    } else if (id == "FOR_ENDRING" || id == "FOR_KONTRAKT" || id == "FOR_ENDRING_NR" || id == "FOR_KONTRAKT_NR" ||
               id == "FOR_KONTO_NR" || id == "FOR_BELOP") {
      // No refresh while the window accepts all its fields in one go; checks() does its own.
      if (!window().acceptingAll()) refreshForm();
      return false;
    } else {
      return false;
    }
    // Runs after a cancelled picker too, since the picker may have left its buffer on another
    // record.
    refreshForm();
    window().display();
    return true;
  }

  // Carries the amount from prime() to opened() while the buffer holds 0.
  int32_t primedBelop_ = 0;
  // Fixed at opening; the available budget adds it back.
  int32_t oldBelop_ = 0;
  Str<8> oldKonto_;
  bool replace_ = false;
  int32_t replaceShown_ = 0;  // the amount the question showed
  Str<8> lineKonto_;          // the account as its budget line spells it
  // Below zero means overdrawn, which shows the warning icon and makes checks() ask.
  long long disponibelt_ = 0;
  // Bound to the deadline field itself, so handle() has only to refresh after a date is picked.
  fw::CalendarButton kalender_{"CALENDAR", ui::bind(FOR.FRIST_BESTILLING), "Velg en dato"};
};

}  // namespace

// The form's amounts and answers live for this one call; only gHistory outlasts it.
void FormForventet() {
  ForventetForm form;
  form.run();
}

}  // namespace tav::changes
