/*
 * Fills the participant buffer from a contact or a contract party that the caller has already
 * loaded; only the buffer changes, and saving is left to the caller.
 */
#include "dictionary/files.h"
#include "projects/around_project.h"

namespace tav::projects {

using namespace tav::dict;

void ParticipantFromContact() {
  P_D.NAVN = FRB.NAVN;
  P_D.FUNKSJON = FRB.FUNKSJON;
  P_D.FIRMA = FRB.FIRMA;
  P_D.AVDELING = FRB.AVDELING;
  P_D.ADRESSE = FRB.ADRESSE;
  P_D.POSTNR = FRB.POSTNR;
  P_D.TELEFON = FRB.TELEFON;
  P_D.MOBILTELEFON = FRB.MOBILTELEFON;
  P_D.TELEFAX = FRB.TELEFAX;
  P_D.LOKAL_EMAIL = FRB.LOKAL_EMAIL;
  P_D.EMAIL = FRB.EMAIL;
}

void ParticipantFromParty() {
  P_D.NAVN = K_P.KONTAKTPERSON;
  // Set to blank rather than skipped, so an earlier fill's value cannot remain.
  P_D.FUNKSJON = "";
  P_D.FIRMA = K_P.KONTR_PART;
  P_D.AVDELING = "";
  P_D.ADRESSE = K_P.ADRESSE;
  P_D.POSTNR = K_P.POSTNR;
  P_D.TELEFON = K_P.TELEFON;
  P_D.MOBILTELEFON = K_P.MOBILTELEFON;
  P_D.TELEFAX = K_P.TELEFAX;
  P_D.LOKAL_EMAIL = K_P.LOKAL_EMAIL;
  P_D.EMAIL = K_P.EMAIL;
}

}  // namespace tav::projects
