// Referential integrity: the delete and update entries of the data files.
//
// Every delete of a record and every write of a changed record goes through
// its file's entry. The caller leaves the record in this thread's buffer of
// the file (read from the file; for an update, read under watch and, for a
// parent, snapshotted by SnapshotLinks<Label> before it was edited).
//
// Results: 0 done; 1 failed, with one standard warning already shown (the
// failure saved the error state, which rolled back the caller's transaction
// if one was open: parent and children come back together); 2 (update only)
// another station changed the record: nothing written, the buffer holds the
// stored version, read again under watch.
//
// Without a transaction a failure leaves what was done before it: children
// deleted or relinked stay so, the rest keep their old state.
//
// The entries open the files below the record through the use counters
// (open.h) and leave every counter as they found it.
#pragma once

#include "dictionary/relations.h"

namespace tav::dict {

// ---- generic forms, by FileIndex and relation ----
// A record is deleted only while the record at its position still has the
// values of the file's first key that the caller read: another record
// there, or the same one given another key by another station, is a failed
// delete (error 89, warning 17).
int DeleteCascade(int file);
int UpdateCascade(int file, int flag);
// Deletes every child of the parent record in the parent's buffer, each
// after its own descendants.
int DeleteChildren(const Relation& r);
// Gives every child of the parent's old link values (its slot) the new ones
// (its buffer), relinking the child's own children first where they move.
int Relink(const Relation& r);

// The record a numbered insert added for its number when its form opened,
// at `at` in `file`, for a scope on the calling thread: a save of the
// insert (the update form's, or a save entry's it calls) writes over that
// record and never adds it anew. Gone when the save writes (another station
// deleted it, its parent's cascade with it), the write fails: added again,
// it would stand under a parent that no longer exists. of() is 0 outside
// such a scope.
class NumberedRecord {
 public:
  NumberedRecord(const tav::store::File& file, tav::store::Position at);
  ~NumberedRecord();
  NumberedRecord(const NumberedRecord&) = delete;
  NumberedRecord& operator=(const NumberedRecord&) = delete;
  static tav::store::Position of(const tav::store::File& file);

 private:
  const tav::store::File* was_;
  tav::store::Position wasAt_;
};

// ---- the named entries the forms call ----
// ---- DeleteCascade<Label>: 0 deleted with its descendants, 1 failed ----
int DeleteCascadeAvdeling();
int DeleteCascadeBudsjett();
int DeleteCascadeBudsjett_Perioder();
int DeleteCascadeDatasett();
int DeleteCascadeEndring();
int DeleteCascadeEndring_Type();
int DeleteCascadeFakt_L();
int DeleteCascadeFaktura();
int DeleteCascadeFinans();
int DeleteCascadeForbindelser();
int DeleteCascadeForventet();
int DeleteCascadeFramdrift();
int DeleteCascadeGruppe();
int DeleteCascadeGruppetype();
int DeleteCascadeI_Type();
int DeleteCascadeKonto_Pl();
int DeleteCascadeKonto_gruppe();
int DeleteCascadeKontr_L();
int DeleteCascadeKontr_P();
int DeleteCascadeKontrakt();
int DeleteCascadeKostrakonto();
int DeleteCascadeKunder();
int DeleteCascadeLever();
int DeleteCascadeMVA_sats();
int DeleteCascadeMVAkode();
int DeleteCascadeMedarbeider();
int DeleteCascadeOppdr_a();
int DeleteCascadeOppdrag();
int DeleteCascadePostAdr();
int DeleteCascadeProsjekt();
int DeleteCascadeProsjektdeltaker();
int DeleteCascadeRapport();
int DeleteCascadeSaksbeh();
int DeleteCascadeSeksjon();
int DeleteCascadeStandard();
int DeleteCascadeStandard_dokument();
int DeleteCascadeVarsel();
int DeleteCascadeVarsel_L();
int DeleteCascadeVarsel_Type();

// ---- UpdateCascade<Label>(flag): 0 written and relinked, 1 failed, 2 changed
// by another station and re-read ----
int UpdateCascadeAvdeling(int flag);
int UpdateCascadeBudsjett(int flag);
int UpdateCascadeBudsjett_Perioder(int flag);
int UpdateCascadeDatasett(int flag);
int UpdateCascadeEndring(int flag);
int UpdateCascadeEndring_Type(int flag);
int UpdateCascadeFakt_L(int flag);
int UpdateCascadeFaktura(int flag);
int UpdateCascadeFinans(int flag);
int UpdateCascadeForbindelser(int flag);
int UpdateCascadeForventet(int flag);
int UpdateCascadeFramdrift(int flag);
int UpdateCascadeGruppe(int flag);
int UpdateCascadeGruppetype(int flag);
int UpdateCascadeI_Type(int flag);
int UpdateCascadeKonto_Pl(int flag);
int UpdateCascadeKonto_gruppe(int flag);
int UpdateCascadeKontr_L(int flag);
int UpdateCascadeKontr_P(int flag);
int UpdateCascadeKontrakt(int flag);
int UpdateCascadeKostrakonto(int flag);
int UpdateCascadeKunder(int flag);
int UpdateCascadeLever(int flag);
int UpdateCascadeMVA_sats(int flag);
int UpdateCascadeMVAkode(int flag);
int UpdateCascadeMedarbeider(int flag);
int UpdateCascadeOppdr_a(int flag);
int UpdateCascadeOppdrag(int flag);
int UpdateCascadePostAdr(int flag);
int UpdateCascadeProsjekt(int flag);
int UpdateCascadeProsjektdeltaker(int flag);
int UpdateCascadeRapport(int flag);
int UpdateCascadeSaksbeh(int flag);
int UpdateCascadeSeksjon(int flag);
int UpdateCascadeStandard(int flag);
int UpdateCascadeStandard_dokument(int flag);
int UpdateCascadeVarsel(int flag);
int UpdateCascadeVarsel_L(int flag);
int UpdateCascadeVarsel_Type(int flag);

// ---- SnapshotLinks<Label> (nothing for a file that is nobody's parent) ----
void SnapshotLinksBudsjett();
void SnapshotLinksBudsjett_Perioder();
void SnapshotLinksDatasett();
void SnapshotLinksEndring();
void SnapshotLinksFakt_L();
void SnapshotLinksFaktura();
void SnapshotLinksFinans();
void SnapshotLinksForbindelser();
void SnapshotLinksForventet();
void SnapshotLinksFramdrift();
void SnapshotLinksGruppe();
void SnapshotLinksGruppetype();
void SnapshotLinksKontr_L();
void SnapshotLinksKontr_P();
void SnapshotLinksKontrakt();
void SnapshotLinksKonto_Pl();
void SnapshotLinksKostrakonto();
void SnapshotLinksKunder();
void SnapshotLinksLever();
void SnapshotLinksMVAkode();
void SnapshotLinksMedarbeider();
void SnapshotLinksOppdrag();
void SnapshotLinksProsjekt();
void SnapshotLinksProsjektdeltaker();
void SnapshotLinksRapport();
void SnapshotLinksSaksbeh();
void SnapshotLinksSeksjon();
void SnapshotLinksStandard_dokument();
void SnapshotLinksVarsel();
void SnapshotLinksVarsel_L();
void SnapshotLinksVarsel_Type();

// ---- Delete<Child>Of<Parent>: the relations that cascade on delete ----
int DeleteBudsjett_PerioderOfBudsjett();
int DeleteFakt_LOfBudsjett();
int DeleteForventetOfBudsjett();
int DeleteKontr_LOfBudsjett();
int DeleteFakt_LOfFaktura();
int DeleteKontraktOfFramdrift();
int DeleteGruppeOfGruppetype();
int DeleteFakt_LOfKontr_L();
int DeleteFakt_LOfKontrakt();
int DeleteFakturaOfKontrakt();
int DeleteForventetOfKontrakt();
int DeleteKontr_LOfKontrakt();
int DeleteVarselOfKontrakt();
int DeleteProsjektOfOppdrag();
int DeleteBudsjettOfProsjekt();
int DeleteBudsjett_PerioderOfProsjekt();
int DeleteEndringOfProsjekt();
int DeleteFakt_LOfProsjekt();
int DeleteFakturaOfProsjekt();
int DeleteFinansOfProsjekt();
int DeleteForventetOfProsjekt();
int DeleteFramdriftOfProsjekt();
int DeleteGruppeOfProsjekt();
int DeleteGruppetypeOfProsjekt();
int DeleteKontr_LOfProsjekt();
int DeleteKontr_POfProsjekt();
int DeleteKontraktOfProsjekt();
int DeleteMedarbeiderOfProsjekt();
int DeleteProsjektdeltakerOfProsjekt();
int DeleteVarselOfProsjekt();
int DeleteGruppeOfProsjektdeltaker();
int DeleteVarsel_LOfVarsel();

// ---- Relink<Child>Of<Parent>: every relation ----
int RelinkBudsjett_PerioderOfBudsjett();
int RelinkFakt_LOfBudsjett();
int RelinkForventetOfBudsjett();
int RelinkKontr_LOfBudsjett();
int RelinkFakt_LOfEndring();
int RelinkForventetOfEndring();
int RelinkKontr_LOfEndring();
int RelinkVarselOfEndring();
int RelinkFakt_LOfFaktura();
int RelinkKontraktOfFramdrift();
int RelinkGruppeOfGruppetype();
int RelinkFakt_LOfKontr_L();
int RelinkFakturaOfKontr_P();
int RelinkKontraktOfKontr_P();
int RelinkFakt_LOfKontrakt();
int RelinkFakturaOfKontrakt();
int RelinkForventetOfKontrakt();
int RelinkKontr_LOfKontrakt();
int RelinkVarselOfKontrakt();
int RelinkProsjektOfOppdrag();
int RelinkBudsjettOfProsjekt();
int RelinkBudsjett_PerioderOfProsjekt();
int RelinkEndringOfProsjekt();
int RelinkFakt_LOfProsjekt();
int RelinkFakturaOfProsjekt();
int RelinkFinansOfProsjekt();
int RelinkForventetOfProsjekt();
int RelinkFramdriftOfProsjekt();
int RelinkGruppeOfProsjekt();
int RelinkGruppetypeOfProsjekt();
int RelinkKontr_LOfProsjekt();
int RelinkKontr_POfProsjekt();
int RelinkKontraktOfProsjekt();
int RelinkMedarbeiderOfProsjekt();
int RelinkProsjektdeltakerOfProsjekt();
int RelinkVarselOfProsjekt();
int RelinkGruppeOfProsjektdeltaker();
int RelinkVarsel_LOfVarsel();

}  // namespace tav::dict
