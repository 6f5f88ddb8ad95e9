// Starting other programs.
//
// A program is started from its argument vector, never from text for a
// shell, so nothing in an argument is interpreted. The caller does not wait
// for it unless it asks to; whether it could be started is always reported.
// Tests install a recording service instead of starting anything.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tav::os {

struct ProgramRequest {
  std::vector<std::string> argv;  // argv[0] names the program, searched on PATH without a '/'
  std::string input;              // written to its standard input, which is then closed
  bool waitForExit = false;       // wait, and count an exit status other than 0 as failed
};

class ProgramService {
 public:
  virtual ~ProgramService() = default;
  // True when the program was started (and, when waited for, ended well);
  // otherwise `error` says why.
  virtual bool start(const ProgramRequest& request, std::string& error) = 0;
};

// The service in force: the system's unless a test installed another.
ProgramService& programService();
// Installs `service` (not owned) for the whole program; nullptr restores the
// system's.
void setProgramService(ProgramService* service);

// Starts `argv` without waiting; false (with `error` when given) when it
// could not be started.
bool startProgram(std::vector<std::string> argv, std::string* error = nullptr);

// Keeps the requests instead of starting anything; answers with failure
// `error` once fail() was called.
class RecordingProgramService : public ProgramService {
 public:
  bool start(const ProgramRequest& request, std::string& error) override;
  std::vector<ProgramRequest> requests() const;
  void fail(std::string error);
  void clear();

 private:
  mutable std::mutex m_;
  std::vector<ProgramRequest> requests_;
  std::string error_;
};

}  // namespace tav::os
