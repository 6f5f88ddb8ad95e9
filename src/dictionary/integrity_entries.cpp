// The named entries: each is its file's or relation's generic form.
#include "dictionary/integrity.h"

namespace tav::dict {

// ---- DeleteCascade<Label> ----
int DeleteCascadeAvdeling() { return DeleteCascade(File_Avdeling); }
// Takes the Budsjett_Perioder, Fakt_L, Forventet and Kontr_L records below it as well. A Kontr_L
// among them first loses its own Fakt_L records, since a child goes after its descendants.
int DeleteCascadeBudsjett() { return DeleteCascade(File_Budsjett); }
int DeleteCascadeBudsjett_Perioder() { return DeleteCascade(File_Budsjett_Perioder); }
int DeleteCascadeDatasett() { return DeleteCascade(File_Datasett); }
// Endring is the parent in four relations (Fakt_L, Forventet, Kontr_L, Varsel), but none of them
// is among the relations that cascade on delete, so those children are not deleted with it.
int DeleteCascadeEndring() { return DeleteCascade(File_Endring); }
int DeleteCascadeEndring_Type() { return DeleteCascade(File_Endring_Type); }
int DeleteCascadeFakt_L() { return DeleteCascade(File_Fakt_L); }
int DeleteCascadeFaktura() { return DeleteCascade(File_Faktura); }
int DeleteCascadeFinans() { return DeleteCascade(File_Finans); }
int DeleteCascadeForbindelser() { return DeleteCascade(File_Forbindelser); }
int DeleteCascadeForventet() { return DeleteCascade(File_Forventet); }
// Reaches further than its single child relation suggests: each Kontrakt below goes too, and with
// it that contract's Fakt_L, Faktura, Forventet, Kontr_L and Varsel records.
int DeleteCascadeFramdrift() { return DeleteCascade(File_Framdrift); }
int DeleteCascadeGruppe() { return DeleteCascade(File_Gruppe); }
int DeleteCascadeGruppetype() { return DeleteCascade(File_Gruppetype); }
int DeleteCascadeI_Type() { return DeleteCascade(File_I_Type); }
int DeleteCascadeKonto_Pl() { return DeleteCascade(File_Konto_Pl); }
int DeleteCascadeKonto_gruppe() { return DeleteCascade(File_Konto_gruppe); }
int DeleteCascadeKontr_L() { return DeleteCascade(File_Kontr_L); }
// Like Endring, Kontr_P has relations that are relinked on update but do not cascade on delete:
// its Faktura and Kontrakt records are not deleted with it.
int DeleteCascadeKontr_P() { return DeleteCascade(File_Kontr_P); }
int DeleteCascadeKontrakt() { return DeleteCascade(File_Kontrakt); }
int DeleteCascadeKostrakonto() { return DeleteCascade(File_Kostrakonto); }
int DeleteCascadeKunder() { return DeleteCascade(File_Kunder); }
int DeleteCascadeLever() { return DeleteCascade(File_Lever); }
int DeleteCascadeMVA_sats() { return DeleteCascade(File_MVA_sats); }
int DeleteCascadeMVAkode() { return DeleteCascade(File_MVAkode); }
int DeleteCascadeMedarbeider() { return DeleteCascade(File_Medarbeider); }
int DeleteCascadeOppdr_a() { return DeleteCascade(File_Oppdr_a); }
// The longest cascade: Oppdrag, Prosjekt, Framdrift, Kontrakt, Kontr_L, Fakt_L is a chain of six
// files, deleted from the bottom up. Call it inside a transaction, because a failure halfway
// otherwise leaves the lower records gone while the Oppdrag still stands.
int DeleteCascadeOppdrag() { return DeleteCascade(File_Oppdrag); }
int DeleteCascadePostAdr() { return DeleteCascade(File_PostAdr); }
// Sixteen child relations cascade from here. Varsel_L is not one of them; its records go through
// their Varsel.
int DeleteCascadeProsjekt() { return DeleteCascade(File_Prosjekt); }
int DeleteCascadeProsjektdeltaker() { return DeleteCascade(File_Prosjektdeltaker); }
int DeleteCascadeRapport() { return DeleteCascade(File_Rapport); }
int DeleteCascadeSaksbeh() { return DeleteCascade(File_Saksbeh); }
int DeleteCascadeSeksjon() { return DeleteCascade(File_Seksjon); }
int DeleteCascadeStandard() { return DeleteCascade(File_Standard); }
int DeleteCascadeStandard_dokument() { return DeleteCascade(File_Standard_dokument); }
int DeleteCascadeVarsel() { return DeleteCascade(File_Varsel); }
int DeleteCascadeVarsel_L() { return DeleteCascade(File_Varsel_L); }
int DeleteCascadeVarsel_Type() { return DeleteCascade(File_Varsel_Type); }

// ---- UpdateCascade<Label> ----
int UpdateCascadeAvdeling(int flag) { return UpdateCascade(File_Avdeling, flag); }
// Needs SnapshotLinksBudsjett before the buffer is edited, because the children are looked up by
// the old link values. On result 2 the buffer has been filled with the stored version, so the
// caller's edits are no longer in it and must be made again before another call.
int UpdateCascadeBudsjett(int flag) { return UpdateCascade(File_Budsjett, flag); }
int UpdateCascadeBudsjett_Perioder(int flag) { return UpdateCascade(File_Budsjett_Perioder, flag); }
// Datasett is nobody's parent, so there are no children to relink and no snapshot is needed. The
// record must still have been read under watch, or a change by another station could not be told
// apart.
int UpdateCascadeDatasett(int flag) { return UpdateCascade(File_Datasett, flag); }
// Moves the link values in Fakt_L, Forventet, Kontr_L and Varsel records, although deleting an
// Endring does not touch them.
int UpdateCascadeEndring(int flag) { return UpdateCascade(File_Endring, flag); }
int UpdateCascadeEndring_Type(int flag) { return UpdateCascade(File_Endring_Type, flag); }
int UpdateCascadeFakt_L(int flag) { return UpdateCascade(File_Fakt_L, flag); }
int UpdateCascadeFaktura(int flag) { return UpdateCascade(File_Faktura, flag); }
int UpdateCascadeFinans(int flag) { return UpdateCascade(File_Finans, flag); }
int UpdateCascadeForbindelser(int flag) { return UpdateCascade(File_Forbindelser, flag); }
int UpdateCascadeForventet(int flag) { return UpdateCascade(File_Forventet, flag); }
int UpdateCascadeFramdrift(int flag) { return UpdateCascade(File_Framdrift, flag); }
int UpdateCascadeGruppe(int flag) { return UpdateCascade(File_Gruppe, flag); }
int UpdateCascadeGruppetype(int flag) { return UpdateCascade(File_Gruppetype, flag); }
int UpdateCascadeI_Type(int flag) { return UpdateCascade(File_I_Type, flag); }
int UpdateCascadeKonto_Pl(int flag) { return UpdateCascade(File_Konto_Pl, flag); }
int UpdateCascadeKonto_gruppe(int flag) { return UpdateCascade(File_Konto_gruppe, flag); }
int UpdateCascadeKontr_L(int flag) { return UpdateCascade(File_Kontr_L, flag); }
// Relinks the Faktura and Kontrakt records that point here. A Kontrakt is itself a parent, so
// where its own link values move, its children are relinked before it.
int UpdateCascadeKontr_P(int flag) { return UpdateCascade(File_Kontr_P, flag); }
int UpdateCascadeKontrakt(int flag) { return UpdateCascade(File_Kontrakt, flag); }
int UpdateCascadeKostrakonto(int flag) { return UpdateCascade(File_Kostrakonto, flag); }
int UpdateCascadeKunder(int flag) { return UpdateCascade(File_Kunder, flag); }
int UpdateCascadeLever(int flag) { return UpdateCascade(File_Lever, flag); }
int UpdateCascadeMVA_sats(int flag) { return UpdateCascade(File_MVA_sats, flag); }
int UpdateCascadeMVAkode(int flag) { return UpdateCascade(File_MVAkode, flag); }
int UpdateCascadeMedarbeider(int flag) { return UpdateCascade(File_Medarbeider, flag); }
int UpdateCascadeOppdr_a(int flag) { return UpdateCascade(File_Oppdr_a, flag); }
// Prosjekt is the one direct child file, but a Prosjekt whose link values move has its own sixteen
// relations relinked first, so a single changed Oppdrag can rewrite many files.
int UpdateCascadeOppdrag(int flag) { return UpdateCascade(File_Oppdrag, flag); }
int UpdateCascadePostAdr(int flag) { return UpdateCascade(File_PostAdr, flag); }
int UpdateCascadeProsjekt(int flag) { return UpdateCascade(File_Prosjekt, flag); }
int UpdateCascadeProsjektdeltaker(int flag) { return UpdateCascade(File_Prosjektdeltaker, flag); }
int UpdateCascadeRapport(int flag) { return UpdateCascade(File_Rapport, flag); }
int UpdateCascadeSaksbeh(int flag) { return UpdateCascade(File_Saksbeh, flag); }
int UpdateCascadeSeksjon(int flag) { return UpdateCascade(File_Seksjon, flag); }
int UpdateCascadeStandard(int flag) { return UpdateCascade(File_Standard, flag); }
int UpdateCascadeStandard_dokument(int flag) { return UpdateCascade(File_Standard_dokument, flag); }
int UpdateCascadeVarsel(int flag) { return UpdateCascade(File_Varsel, flag); }
int UpdateCascadeVarsel_L(int flag) { return UpdateCascade(File_Varsel_L, flag); }
int UpdateCascadeVarsel_Type(int flag) { return UpdateCascade(File_Varsel_Type, flag); }

// ---- SnapshotLinks<Label> ----
void SnapshotLinksBudsjett() { SnapshotLinks(File_Budsjett); }
// Budsjett_Perioder is a child of Budsjett and Prosjekt but nobody's parent, so this call has
// nothing to save.
void SnapshotLinksBudsjett_Perioder() { SnapshotLinks(File_Budsjett_Perioder); }
void SnapshotLinksDatasett() { SnapshotLinks(File_Datasett); }
// Call it after the record is read and before it is edited. Taken later, the slot would hold the
// new values and the children under the old ones would not be found.
void SnapshotLinksEndring() { SnapshotLinks(File_Endring); }
void SnapshotLinksFakt_L() { SnapshotLinks(File_Fakt_L); }
void SnapshotLinksFaktura() { SnapshotLinks(File_Faktura); }
void SnapshotLinksFinans() { SnapshotLinks(File_Finans); }
void SnapshotLinksForbindelser() { SnapshotLinks(File_Forbindelser); }
void SnapshotLinksForventet() { SnapshotLinks(File_Forventet); }
void SnapshotLinksFramdrift() { SnapshotLinks(File_Framdrift); }
void SnapshotLinksGruppe() { SnapshotLinks(File_Gruppe); }
void SnapshotLinksGruppetype() { SnapshotLinks(File_Gruppetype); }
void SnapshotLinksKontr_L() { SnapshotLinks(File_Kontr_L); }
// Needed before an edit even though Kontr_P does not cascade on delete: its Faktura and Kontrakt
// records are still relinked.
void SnapshotLinksKontr_P() { SnapshotLinks(File_Kontr_P); }
void SnapshotLinksKontrakt() { SnapshotLinks(File_Kontrakt); }
void SnapshotLinksKonto_Pl() { SnapshotLinks(File_Konto_Pl); }
void SnapshotLinksKostrakonto() { SnapshotLinks(File_Kostrakonto); }
void SnapshotLinksKunder() { SnapshotLinks(File_Kunder); }
void SnapshotLinksLever() { SnapshotLinks(File_Lever); }
void SnapshotLinksMVAkode() { SnapshotLinks(File_MVAkode); }
void SnapshotLinksMedarbeider() { SnapshotLinks(File_Medarbeider); }
// Saves the link values of the Oppdrag itself, not those of the Prosjekt records below it.
void SnapshotLinksOppdrag() { SnapshotLinks(File_Oppdrag); }
void SnapshotLinksProsjekt() { SnapshotLinks(File_Prosjekt); }
void SnapshotLinksProsjektdeltaker() { SnapshotLinks(File_Prosjektdeltaker); }
void SnapshotLinksRapport() { SnapshotLinks(File_Rapport); }
void SnapshotLinksSaksbeh() { SnapshotLinks(File_Saksbeh); }
void SnapshotLinksSeksjon() { SnapshotLinks(File_Seksjon); }
void SnapshotLinksStandard_dokument() { SnapshotLinks(File_Standard_dokument); }
void SnapshotLinksVarsel() { SnapshotLinks(File_Varsel); }
void SnapshotLinksVarsel_L() { SnapshotLinks(File_Varsel_L); }
void SnapshotLinksVarsel_Type() { SnapshotLinks(File_Varsel_Type); }

// ---- Delete<Child>Of<Parent> ----
int DeleteBudsjett_PerioderOfBudsjett() {
  // RelationOf takes the parent first and the child second. Both are file indexes, so swapped
  // arguments still compile but ask for a different relation. The parent's record must be in its
  // buffer; it is read for its link values and is not deleted here.
  return DeleteChildren(RelationOf(File_Budsjett, File_Budsjett_Perioder));
}
// Fakt_L has five parents with a delete relation: Budsjett, Faktura, Kontr_L, Kontrakt and
// Prosjekt. In a larger cascade, the relation walked first takes the lines and a later one finds
// just those that remain.
int DeleteFakt_LOfBudsjett() { return DeleteChildren(RelationOf(File_Budsjett, File_Fakt_L)); }
int DeleteForventetOfBudsjett() {
  return DeleteChildren(RelationOf(File_Budsjett, File_Forventet));
}
int DeleteKontr_LOfBudsjett() { return DeleteChildren(RelationOf(File_Budsjett, File_Kontr_L)); }
int DeleteFakt_LOfFaktura() { return DeleteChildren(RelationOf(File_Faktura, File_Fakt_L)); }
int DeleteKontraktOfFramdrift() {
  // Each Kontrakt is deleted after its own descendants, so this removes more than records of the
  // child file.
  return DeleteChildren(RelationOf(File_Framdrift, File_Kontrakt));
}
int DeleteGruppeOfGruppetype() { return DeleteChildren(RelationOf(File_Gruppetype, File_Gruppe)); }
int DeleteFakt_LOfKontr_L() { return DeleteChildren(RelationOf(File_Kontr_L, File_Fakt_L)); }
int DeleteFakt_LOfKontrakt() { return DeleteChildren(RelationOf(File_Kontrakt, File_Fakt_L)); }
// The Fakt_L records of each Faktura go before the Faktura itself.
int DeleteFakturaOfKontrakt() { return DeleteChildren(RelationOf(File_Kontrakt, File_Faktura)); }
int DeleteForventetOfKontrakt() {
  return DeleteChildren(RelationOf(File_Kontrakt, File_Forventet));
}
int DeleteKontr_LOfKontrakt() { return DeleteChildren(RelationOf(File_Kontrakt, File_Kontr_L)); }
int DeleteVarselOfKontrakt() { return DeleteChildren(RelationOf(File_Kontrakt, File_Varsel)); }
// Clears everything below the Oppdrag in the buffer but leaves that Oppdrag in place;
// DeleteCascadeOppdrag is the entry that removes it too.
int DeleteProsjektOfOppdrag() { return DeleteChildren(RelationOf(File_Oppdrag, File_Prosjekt)); }
int DeleteBudsjettOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Budsjett)); }
int DeleteBudsjett_PerioderOfProsjekt() {
  return DeleteChildren(RelationOf(File_Prosjekt, File_Budsjett_Perioder));
}
// Prosjekt is the only parent whose delete takes Endring records with it.
int DeleteEndringOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Endring)); }
int DeleteFakt_LOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Fakt_L)); }
int DeleteFakturaOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Faktura)); }
int DeleteFinansOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Finans)); }
int DeleteForventetOfProsjekt() {
  return DeleteChildren(RelationOf(File_Prosjekt, File_Forventet));
}
int DeleteFramdriftOfProsjekt() {
  return DeleteChildren(RelationOf(File_Prosjekt, File_Framdrift));
}
// Gruppe can be reached from three parents: Prosjekt, Gruppetype and Prosjektdeltaker. The last
// two are children of Prosjekt themselves, so deleting a Prosjekt can meet the same Gruppe by more
// than one path.
int DeleteGruppeOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Gruppe)); }
int DeleteGruppetypeOfProsjekt() {
  return DeleteChildren(RelationOf(File_Prosjekt, File_Gruppetype));
}
int DeleteKontr_LOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Kontr_L)); }
// Deletes the Kontr_P records alone, as nothing below Kontr_P cascades. Kontrakt and Faktura
// records of the Prosjekt go through their own relations to it.
int DeleteKontr_POfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Kontr_P)); }
int DeleteKontraktOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Kontrakt)); }
int DeleteMedarbeiderOfProsjekt() {
  return DeleteChildren(RelationOf(File_Prosjekt, File_Medarbeider));
}
int DeleteProsjektdeltakerOfProsjekt() {
  return DeleteChildren(RelationOf(File_Prosjekt, File_Prosjektdeltaker));
}
int DeleteVarselOfProsjekt() { return DeleteChildren(RelationOf(File_Prosjekt, File_Varsel)); }
int DeleteGruppeOfProsjektdeltaker() {
  return DeleteChildren(RelationOf(File_Prosjektdeltaker, File_Gruppe));
}
// Varsel_L has no other parent, so this relation is the one way a cascade reaches its records.
int DeleteVarsel_LOfVarsel() { return DeleteChildren(RelationOf(File_Varsel, File_Varsel_L)); }

// ---- Relink<Child>Of<Parent> ----
int RelinkBudsjett_PerioderOfBudsjett() {
  // The old values come from the snapshot slot and the new ones from the buffer. With 4100 in the
  // slot and 4200 in the buffer, children holding 4100 are given 4200; the parent must therefore
  // be snapshotted before its edit.
  return Relink(RelationOf(File_Budsjett, File_Budsjett_Perioder));
}
int RelinkFakt_LOfBudsjett() { return Relink(RelationOf(File_Budsjett, File_Fakt_L)); }
int RelinkForventetOfBudsjett() { return Relink(RelationOf(File_Budsjett, File_Forventet)); }
int RelinkKontr_LOfBudsjett() { return Relink(RelationOf(File_Budsjett, File_Kontr_L)); }
// This and the next three have no Delete counterpart: children of an Endring follow its new link
// values but are not deleted with it.
int RelinkFakt_LOfEndring() { return Relink(RelationOf(File_Endring, File_Fakt_L)); }
int RelinkForventetOfEndring() { return Relink(RelationOf(File_Endring, File_Forventet)); }
int RelinkKontr_LOfEndring() { return Relink(RelationOf(File_Endring, File_Kontr_L)); }
int RelinkVarselOfEndring() { return Relink(RelationOf(File_Endring, File_Varsel)); }
int RelinkFakt_LOfFaktura() { return Relink(RelationOf(File_Faktura, File_Fakt_L)); }
// A Kontrakt that gets new values here is a parent of five relations, and its children are
// relinked before it where they move.
int RelinkKontraktOfFramdrift() { return Relink(RelationOf(File_Framdrift, File_Kontrakt)); }
int RelinkGruppeOfGruppetype() { return Relink(RelationOf(File_Gruppetype, File_Gruppe)); }
int RelinkFakt_LOfKontr_L() { return Relink(RelationOf(File_Kontr_L, File_Fakt_L)); }
// Kontr_P's two relations, this and the next, are also relink only.
int RelinkFakturaOfKontr_P() { return Relink(RelationOf(File_Kontr_P, File_Faktura)); }
int RelinkKontraktOfKontr_P() { return Relink(RelationOf(File_Kontr_P, File_Kontrakt)); }
int RelinkFakt_LOfKontrakt() { return Relink(RelationOf(File_Kontrakt, File_Fakt_L)); }
// A Faktura also has Kontr_P and Prosjekt as parents. This call changes just the link values that
// belong to the Kontrakt relation.
int RelinkFakturaOfKontrakt() { return Relink(RelationOf(File_Kontrakt, File_Faktura)); }
int RelinkForventetOfKontrakt() { return Relink(RelationOf(File_Kontrakt, File_Forventet)); }
int RelinkKontr_LOfKontrakt() { return Relink(RelationOf(File_Kontrakt, File_Kontr_L)); }
int RelinkVarselOfKontrakt() { return Relink(RelationOf(File_Kontrakt, File_Varsel)); }
// Outside a transaction, a failure leaves the Prosjekt records already relinked under the new
// values and the rest under the old ones.
int RelinkProsjektOfOppdrag() { return Relink(RelationOf(File_Oppdrag, File_Prosjekt)); }
int RelinkBudsjettOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Budsjett)); }
int RelinkBudsjett_PerioderOfProsjekt() {
  return Relink(RelationOf(File_Prosjekt, File_Budsjett_Perioder));
}
int RelinkEndringOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Endring)); }
int RelinkFakt_LOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Fakt_L)); }
int RelinkFakturaOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Faktura)); }
int RelinkFinansOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Finans)); }
int RelinkForventetOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Forventet)); }
int RelinkFramdriftOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Framdrift)); }
int RelinkGruppeOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Gruppe)); }
int RelinkGruppetypeOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Gruppetype)); }
int RelinkKontr_LOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Kontr_L)); }
// Where a Kontr_P's own link values move, its Faktura and Kontrakt records are relinked before it.
int RelinkKontr_POfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Kontr_P)); }
int RelinkKontraktOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Kontrakt)); }
int RelinkMedarbeiderOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Medarbeider)); }
int RelinkProsjektdeltakerOfProsjekt() {
  return Relink(RelationOf(File_Prosjekt, File_Prosjektdeltaker));
}
int RelinkVarselOfProsjekt() { return Relink(RelationOf(File_Prosjekt, File_Varsel)); }
int RelinkGruppeOfProsjektdeltaker() {
  return Relink(RelationOf(File_Prosjektdeltaker, File_Gruppe));
}
// The last level below Varsel: Varsel_L is nobody's parent, so no further relinking follows from
// it.
int RelinkVarsel_LOfVarsel() { return Relink(RelationOf(File_Varsel, File_Varsel_L)); }

}  // namespace tav::dict
