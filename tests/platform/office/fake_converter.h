// A stand-in for the office suite's converter: a shell script that takes
// the converter's arguments and does what the case asks, so the runner and
// its callers can be tested without an office suite.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace tav::office::testing {

enum class Fake {
  Copy,     // the source copied as the output ("<stem>.<format>")
  Fail,     // a message and exit 1, no output
  Nothing,  // exit 0 without output
  Hang,     // never ends; it and its child write their ids to "<script>.pids"
  Serial,   // Copy, failing when another run is in progress
  Gate,     // Copy once the file "<script>.go" is there
  Busy,     // Copy after working on the processor for a second
};

// Writes the script to `path`; each run appends its profile argument to
// "<path>.runs".
inline void writeFakeConverter(const std::string& path, Fake mode) {
  std::string body;
  switch (mode) {
    case Fake::Copy: body = "cp \"$src\" \"$out/$stem.$fmt\"\n"; break;
    case Fake::Fail: body = "echo 'Warning: nothing'\necho 'Error: source file could not be loaded'\nexit 1\n"; break;
    case Fake::Nothing: body = "exit 0\n"; break;
    case Fake::Hang: body = "sleep 1000 &\necho $$ $! > \"$0.pids\"\nwait\n"; break;
    case Fake::Serial:
      body = "mkdir \"$0.busy\" 2>/dev/null || { echo 'Error: two at once'; exit 1; }\n"
             "sleep 0.05\ncp \"$src\" \"$out/$stem.$fmt\"\nrmdir \"$0.busy\"\n";
      break;
    case Fake::Gate:
      body = "while [ ! -e \"$0.go\" ]; do sleep 0.01; done\ncp \"$src\" \"$out/$stem.$fmt\"\n";
      break;
    case Fake::Busy:
      body = "end=$(( $(date +%s%N) / 1000000 + 1000 ))\n"
             "while [ $(( $(date +%s%N) / 1000000 )) -lt $end ]; do\n"
             "  i=0; while [ $i -lt 20000 ]; do i=$((i + 1)); done\n"
             "done\n"
             "cp \"$src\" \"$out/$stem.$fmt\"\n";
      break;
  }
  std::ofstream(path) << "#!/bin/sh\n"
                         "while [ $# -gt 0 ]; do\n"
                         "  case \"$1\" in\n"
                         "    --convert-to) fmt=$2; shift ;;\n"
                         "    --outdir) out=$2; shift ;;\n"
                         "    -env:*) prof=$1 ;;\n"
                         "    -*) ;;\n"
                         "    *) src=$1 ;;\n"
                         "  esac\n"
                         "  shift\n"
                         "done\n"
                         "echo \"$prof\" >> \"$0.runs\"\n"
                         "name=$(basename \"$src\"); stem=${name%.*}\n"
                      << body;
  ::chmod(path.c_str(), 0755);
}

}  // namespace tav::office::testing
