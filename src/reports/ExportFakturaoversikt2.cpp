#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/store/read_batch.h"
#include "platform/ui/progress.h"
#include "reports/export_common.h"
#include "reports/exports.h"
#include "reports/invoice_columns.h"
#include "reports/office_templates.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

void ExportFakturaoversikt2() {
  Thr_Response = 2;
  Str<200> ExcelOutputFile;
  ExcelOutputFile = DefaultBookName("Fakturaoversikt2");
  ExcelBook book;
  if (!OpenExcelBook(ExcelTemplate(kFakturaoversikt2Template), ExcelOutputFile, book)) return;
  {
    OpenFiles files{File_Budsjett, File_Fakt_L, File_Faktura, File_Kontr_P, File_Kontrakt, File_Oppdrag, File_Prosjekt};
    if (!files.opened()) return;  // refused for a lock, said: no workbook
    int row = 4;
    uint64_t read = 0;
    Fakt_LRecord invoice{};  // the voucher whose invoice the buffers hold
    Str<8> project;          // the project whose budget texts `accounts` holds
    std::map<std::string, std::string> accounts;
    const uint64_t lines = std::max<uint64_t>(1, F_L.records());
    // One invoice line with its budget line, invoice, contract and party;
    // false at the end of the range.
    enum class Step { Line, End, ReadError };
    auto line = [&] {
      if (book.failed()) return Step::End;
      F_L.next();
      if (st::errorCode() == 33) return Step::End;
      if (st::errorCode() != 0) return Step::ReadError;
      if (PastLast(F_L.OPPDRAG_NR, THR_OPPDRAG_NR2)) return Step::End;
      ++read;
      // Lines come by project and voucher: the project's budget texts are
      // read once per project, and the invoice with its contract, party and
      // project again only when the voucher changes.
      if (read == 1 || !SameKey(project, F_L.OPPDRAG_NR)) {
        project = F_L.OPPDRAG_NR;
        accounts.clear();
        BUD.clear();
        BUD.OPPDRAG_NR = project;
        BUD.setAt(BUD.BUDSJETT_KEY);
        for (BUD.next(); st::errorCode() == 0 && SameKey(BUD.OPPDRAG_NR, project); BUD.next())
          accounts[upperUtf8(BUD.KONTO_NR.clip())] = BUD.KONTO_TEKST.clip();
      }
      const auto account = accounts.find(upperUtf8(F_L.KONTO_NR.clip()));
      if (read == 1 || !SameKey(invoice.OPPDRAG_NR, F_L.OPPDRAG_NR) || invoice.BILAG_NR != F_L.BILAG_NR) {
        FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
        FAK.BILAG_NR = F_L.BILAG_NR;
        FAK.get(FAK.FAKT_KEY);
        if (st::errorCode() != 0) FAK.clear();
        JoinInvoice();
        PRO.OPPDRAG_NR = F_L.OPPDRAG_NR;
        PRO.get(PRO.PROSJEKT_KEY);
        if (st::errorCode() != 0) PRO.clear();
        invoice.OPPDRAG_NR = F_L.OPPDRAG_NR;
        invoice.BILAG_NR = F_L.BILAG_NR;
      }
      const bool vat = F_L.KONTO_NR == PRO.KTO_MVA_INN;
      ++row;
      book.text(row, 1, F_L.OPPDRAG_NR.clip());
      book.number(row, 2, F_L.BILAG_NR, 0, kVoucherFormat);
      book.text(row, 3, F_L.KONTO_NR.clip());
      book.number(row, 4, F_L.ENDRING_NR);
      book.text(row, 5, account == accounts.end() ? std::string() : account->second);
      InvoiceColumns(book, row, 6);
      book.number(row, 16, vat ? 0.0 : F_L.BELOP.get(), 2);
      book.number(row, 17, vat ? F_L.BELOP.get() : 0.0, 2);
      book.number(row, 18, F_L.BELOP, 2);
      return Step::Line;
    };
    // Lines for about 50 ms a tick under one read lock: the window stays
    // responsive however large the file, and nothing is shown meanwhile.
    auto slice = [&](bool once) {
      Step step;
      {
        st::ReadBatch batch;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        do step = line();
        while (step == Step::Line && !once && std::chrono::steady_clock::now() < until);
      }
      if (step == Step::ReadError) ShowWarningText(35, "Kontr_P");
      return step == Step::Line;
    };
    ui::ProgressWindow progress("Processing Records");
    progress.text("Lager rapport").percentText("0% Completed");
    progress.onOpen([&] {
      InvoiceHeading(book);
      F_L.clear(-1);
      F_L.OPPDRAG_NR = Thr_Oppdrag_Nr;
      F_L.setAt(F_L.FAKT_L_KEY);
      return slice(true);
    });
    const auto outcome = progress.run([&] {
      if (!slice(false)) {
        progress.percent(100, "Process Completed");
        return false;
      }
      progress.percent(static_cast<int>(std::min<uint64_t>(100, read * 100 / lines)));
      return true;
    });
    if (outcome == ui::ProgressWindow::Outcome::Done) Thr_Response = 1;
    else book.brokenOff();
  }
  CloseExcelBook(book);
}

}  // namespace tav::reports
