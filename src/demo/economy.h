// The economy of the demo data set: contracts with their lines, invoices
// with their lines, and expected changes, made through the save entries the
// forms use, so every stored total is right by construction.
#pragma once

#include <cstdint>
#include <string>

namespace tav::demo {

// Writes the economy of every project in the data set whose files' names
// are set and whose budgets, contract parties and periods are written. Each
// save is a transaction of its own. Returns false with a message when a
// save the data depends on was not made. `saves` counts the saves made.
bool WriteEconomy(uint64_t seed, int64_t& saves, std::string& error);

}  // namespace tav::demo
