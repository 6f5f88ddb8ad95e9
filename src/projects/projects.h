// The projects: the project picker, the project form and the main project
// browse.
#pragma once

namespace tav::projects {

// "Velg prosjekt": the project picker, called on the caller's thread. With
// Thr_Request 4 it hands the chosen project back in the thread's Prosjekt
// and Oppdrag buffers (Thr_Response 1); it never changes the current
// project. Own projects, one leader's, unfinished ones and free text narrow
// the list; the leader and "Kun ikke Avsluttet" are shared with the main
// project browse.
void SelectProsjekt();

// Makes the procedures above known by name. Safe to call more than once.
void RegisterProjectsProcedures();

}  // namespace tav::projects
