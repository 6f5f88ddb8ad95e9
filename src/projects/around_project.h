// Around the project: group types and group members, participants, phases,
// and the assignment register with its kinds.
#pragma once

#include <cstdint>
#include <string>

#include "budget/save.h"
#include "dictionary/files.h"

namespace tav::projects {

// Started on a thread of its own with the caller tag "Main" in GLO_KALLER, a
// window takes the program's current project as its thread's project and
// clears the tag; otherwise the thread's project stays as the caller left
// it. True when the tag was taken.
bool TakeCallerTag();

// "Tabell gruppetype": the group types of the thread's project, edited in
// place (member right). With Thr_Request 4 a look-up opening at GRT:KODE.
void BrowseGruppetype();

// The group type in the GRT buffer written (snapshot taken before the edit)
// or deleted, with the project's members of its code moved or deleted only
// when no other type of the project keeps that code. Each runs in its own
// transaction: a failure changes nothing. Results as the RI entries'.
int UpdateGruppetype(int flag);
int DeleteGruppetype();
// Whether a group type of `project` other than the one last read into the
// GRT buffer has the code `code` (letter case ignored, as the key does). The
// buffer and the record last read are left as they were.
bool OtherGruppetypeHasCode(const std::string& project, const std::string& code);

// "Skjema gruppe": one group member. For an insert the caller has cleared
// GRU and set its project and code (and the name, for a drop); the member
// is added with the next number of its project and code before the window
// opens and removed again when the form ends unsaved. Member right.
void FormGruppe();

// "Tabell prosjektdeltagere": the participants of the thread's project
// (a thread of its own with the caller tag, or a look-up with Thr_Request 4
// opening at P_D:NAVN). Another project chosen here changes the thread's
// project only. Contacts and contract parties dropped on it become new
// participants through the form; a participant is dragged out by name.
void BrowseProsjektdeltaker();

// "Skjema prosjektdeltager": one participant (member right). A new name
// carries on to the participant's group members; a delete takes them with
// it. Fills from a contract party or a contact, and sends the participant
// to the contact register.
void FormProsjektdeltaker();

// The participant in the P_D buffer filled from the contact in FRB, or from
// the contract party in K_P (no function or department there), name
// included; the project number is left as it was.
void ParticipantFromContact();
void ParticipantFromParty();

// Saves the phase in the thread's Framdrift buffer (1 insert, 2 change,
// 3 delete; `old` the form's opening copy) in one transaction: a new phase
// number carried to the project's contracts that named the old one; a
// delete takes the phase's contracts with everything below them, their
// amounts first taken out of every stored total (ReverseTotalsFramdrift).
tav::budget::SaveResult SaveFramdrift(int request, const tav::dict::FramdriftRecord& old);
// Inside that save: the upkeep of the phase's contracts, their invoice
// lines, invoices and expected changes, as if each were deleted by itself.
void ReverseTotalsFramdrift(const tav::dict::FramdriftRecord& phase);

// The planned start (`start`) or end of `project` set to `date` on a fresh
// read of the project, in a transaction of its own: nothing else of the
// stored record changes. The Prosjekt buffer holds the project as stored
// afterwards. False, said, when it could not be written.
bool WriteProsjektDato(const std::string& project, bool start, int32_t date);

// "Skjema framdrift": one phase of a project (member right). At OK, also
// for a delete, the phase's dates are held against the project's planned
// period, and the user may widen it. Saves through SaveFramdrift.
void FormFramdrift();

// "Velg framdriftsfase": the phases of the thread's project. With
// Thr_Request 4 it opens at FRA:FASE_NR and hands the chosen phase back in
// the Framdrift buffer (1); an empty list never answers 1.
void SelectFramdrift();

// "Tabell oppdragsart": the assignment kinds, edited in place by the
// administrator only; with Thr_Request 4 a look-up opening at O_A:OPPDR_A_NR.
void BrowseOppdr_a();

// "Tabell globale oppdrag": every assignment, with a free-text filter and
// "Kun aktive"; a look-up (Thr_Request 4) opens at the program's current
// project. "Merk som ferdig" finishes or reopens the highlighted one.
void BrowseOppdrag();

// "Oppdrag": one assignment. Anyone adds one; change and delete are the
// administrator's. A new number moves the project and all its records, a
// delete removes them, in one transaction.
void FormOppdrag();

// Makes the procedures above known by name.
void RegisterAroundProjectProcedures();

}  // namespace tav::projects
