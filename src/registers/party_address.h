// Customers and suppliers carry the same address, invoice address and
// contact fields (the customer record is the supplier record without its web
// address), so what their forms do with those fields is written once here.
#pragma once

#include "dictionary/files.h"
#include "platform/ui/services.h"

namespace tav::registers {

// "Fakturaadresse" switched on: offers to copy the address into the invoice
// address; switched off: clears the invoice address.
template <class Party>
void ApplyInvoiceAddress(Party& p) {
  if (p.FAKTURAADRESSE != 0) {
    if (ui::message("Skal adressedata kopieres til fakturaadresse?", "Fakturaadresse", ui::Icon::Question,
                    "Ja|Nei") == 1) {
      p.FAK_NAVN = p.NAVN;
      p.FAK_KONTAKTPERSON = p.KONTAKTPERSON;
      p.FAK_FUNKSJON = p.FUNKSJON;
      p.FAK_AVDELING = p.AVDELING;
      p.FAK_ADRESSE = p.ADRESSE;
      p.FAK_POSTNR = p.POSTNR;
    }
  } else {
    p.FAK_NAVN.clear();
    p.FAK_KONTAKTPERSON.clear();
    p.FAK_FUNKSJON.clear();
    p.FAK_AVDELING.clear();
    p.FAK_ADRESSE.clear();
    p.FAK_POSTNR.clear();
  }
}

// The party's contact person as a contact (the thread's Forbindelser buffer),
// for "Send til forbindelse".
template <class Party>
void FillContactFrom(const Party& p) {
  using tav::dict::FRB;
  FRB.NAVN = p.KONTAKTPERSON;
  FRB.FUNKSJON.clear();
  FRB.FIRMA = p.NAVN;
  FRB.AVDELING = p.AVDELING;
  FRB.ADRESSE = p.ADRESSE;
  FRB.POSTNR = p.POSTNR;
  FRB.TELEFON = p.TELEFON;
  FRB.MOBILTELEFON = p.MOBILTELEFON;
  FRB.TELEFAX = p.TELEFAX;
  FRB.LOKAL_EMAIL = p.LOKAL_EMAIL;
  FRB.EMAIL = p.EMAIL;
  if constexpr (requires { p.URL; })
    FRB.URL = p.URL;
  else
    FRB.URL.clear();
}

}  // namespace tav::registers
