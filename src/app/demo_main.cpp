// tavrik-demo: makes a program directory with a demo data set.
//
//   tavrik-demo --out DIR --projects N [--seed S]
#include <cstdio>
#include <string>

#include "demo/demo.h"

int main(int argc, char** argv) {
  tav::demo::Options options;
  std::string error;
  if (!tav::demo::ParseArguments(argc, argv, options, error)) {
    std::fprintf(stderr, "tavrik-demo: %s\nusage: tavrik-demo --out DIR --projects N [--seed S]\n",
                 error.c_str());
    return 2;
  }
  tav::demo::Summary summary;
  if (!tav::demo::Generate(options, summary, error)) {
    std::fprintf(stderr, "tavrik-demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("Data set \"Demo\" in %s: %d projects, %lld records. Administrator %s, password %s.\n",
              options.dir.c_str(), summary.projects, static_cast<long long>(summary.records),
              summary.adminIdent.c_str(), summary.adminPassword.c_str());
  return 0;
}
