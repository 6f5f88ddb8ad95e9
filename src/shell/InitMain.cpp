/*
 * Opens the frame's data files, binds their records and memos by name for filter evaluation, and
 * ends with the login, whose answer it returns.
 */
#include "dictionary/files.h"
#include "shell/startup.h"

namespace tav::shell {

using namespace tav::dict;

bool InitMain(MainState& state, std::string_view firstParameter, const std::function<bool()>& loginDialog) {
  // The open files belong to `state`, so they outlive this call and stay open while the frame
  // runs.
  state.frameFiles = std::make_unique<OpenFiles>(
      std::initializer_list<int>{File_Endring, File_Oppdrag, File_Prosjekt, File_Varsel_L, File_Varsel_Type});
  state.filesOpened = true;

  // Filters kept as text name the frame's fields and memos; each getter
  // reads the buffer of the thread that evaluates.
  using tav::expr::Value;
  state.bindings.add(tav::expr::bindRecord(EndringDecl, [] { return END.record(); }));
  state.bindings.add(tav::expr::bindRecord(OppdragDecl, [] { return OPP.record(); }));
  state.bindings.add(tav::expr::bindRecord(ProsjektDecl, [] { return PRO.record(); }));
  state.bindings.add(tav::expr::bindRecord(Varsel_LDecl, [] { return V_L.record(); }));
  state.bindings.add(tav::expr::bindRecord(Varsel_TypeDecl, [] { return V_T.record(); }));
  state.bindings.add(tav::expr::bind("END:Kommentar", [] { return Value::of(END.KOMMENTAR); }));
  state.bindings.add(tav::expr::bind("Pro:Kommentar", [] { return Value::of(PRO.KOMMENTAR); }));
  state.bindings.add(tav::expr::bind("V_l:Kommentar", [] { return Value::of(V_L.KOMMENTAR); }));
  state.bindings.add(tav::expr::bind("V_t:Kommentar", [] { return Value::of(V_T.KOMMENTAR); }));

  // Without program arguments RunStartup passes an empty view: the ident is blank, LoginFindIdent
  // fails and the dialog decides. False makes RunStartup halt with "Påmelding avbrutt!".
  return Login(firstParameter, loginDialog);
}

}  // namespace tav::shell
