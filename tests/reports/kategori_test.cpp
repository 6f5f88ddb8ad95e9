// The report list by category: which reports a category word and a
// selection word list, and the period and account groups by project.
#include "reports/catalogue.h"
#include "report_fixture.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace rp = tav::reports;

class KategoriTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Open(RAP);
    struct R {
      const char* name;
      const char* kat;
      const char* comment;
    };
    for (const R& r : {R{"Prosjektliste", "P", ""}, R{"Periodeliste", "PE", ""}, R{"Gruppeliste", "A", ""},
                       R{"Medlemmer i GRUPPE", "", ""}, R{"Oversikt", "A", "Viser finansiering per år"},
                       R{"Kontraktgruppe", "K", ""}}) {
      RAP.clear();
      RAP.RAPPORT = r.name;
      RAP.RAPPKAT = r.kat;
      RAP.KOMMENTAR = r.comment;
      RAP.PERIODE = 1;
      RAP.KONTO_NR = 1;
      RAP.add();
    }
    ASSERT_EQ(st::errorCode(), 0);
  }
  Win Start(const std::string& kat, const std::string& utvalg, bool periodised = false) {
    tav::START([kat, utvalg, periodised] {
      GLO_RAPPKAT = kat;
      GLO_RAPPORTUTVALG = utvalg;
      PRO.clear();
      PRO.OPPDRAG_NR = "24001001";
      PRO.PERIODISERT_BUDSJETT = periodised;
      rp::BrowseRapportKategori();
    });
    return drv->waitWindow("Rapporter");
  }
};

TEST_F(KategoriTest, TheCategoryAndSelectionWordsChooseTheReports) {
  struct Case {
    const char* kat;
    const char* utvalg;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {"Prosjekt", "", {"Periodeliste", "Prosjektliste"}},  // "PE" whatever the project's budget
      {"Prosjekt", "Prosjekt", {"Periodeliste", "Prosjektliste"}},
      {"", "", {"Gruppeliste", "Kontraktgruppe", "Medlemmer i GRUPPE", "Oversikt", "Periodeliste", "Prosjektliste"}},
      {"Annet", "Gruppe", {"Gruppeliste", "Medlemmer i GRUPPE"}},
      {"Annet", "Finansiering", {"Oversikt"}},
      {"Kontrakter", "gruppe", {"Kontraktgruppe"}},  // the words compare with letter case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kat) + "/" + c.utvalg);
    Win w = Start(c.kat, c.utvalg);
    EXPECT_EQ(Column(w, "LIST"), c.listed);
    EXPECT_TRUE(drv->hidden(w, "PERIODE_GROUP"));  // the project has no periods
    EXPECT_TRUE(drv->hidden(w, "KONTO_GROUP"));
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
  }
}

TEST_F(KategoriTest, ATypedLetterMovesToTheNextReportBeginningWithIt) {
  Win w = Start("", "");
  struct Case {
    const char* typed;
    const char* current;
  };
  const Case cases[] = {
      {"p", "Periodeliste"}, {"P", "Prosjektliste"},  // the next one, either case
      {"k", "Kontraktgruppe"}, {"M", "Medlemmer i GRUPPE"}, {"o", "Oversikt"},
  };
  for (const Case& c : cases) {
    drv->type(w, "LIST", c.typed);
    EXPECT_EQ(Current(w, "LIST"), c.current) << c.typed;
  }
}

TEST_F(KategoriTest, APeriodisedProjectAsksForPeriodAndAccountAndPrintingKeepsTheWindow) {
  GLO_TEMPPATH = root;
  GLO_CWPRINTFILE = "";  // no print program, whatever an earlier test named
  Win w = Start("Prosjekt", "", true);
  EXPECT_FALSE(drv->hidden(w, "PERIODE_GROUP"));
  EXPECT_FALSE(drv->hidden(w, "KONTO_GROUP"));
  drv->press(w, "SKRIVUT");  // an external report without a print program: said, and the window stays
  Answer("Utskriftsprogrammet for rapportgeneratoren er ikke angitt.|Velg det under Innstillinger i rapportkatalogen.",
         ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(w));
}

}  // namespace
}  // namespace fwtest
