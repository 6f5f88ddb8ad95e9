/*
 * Keeps one mutex-guarded register of paths and process groups in use. The holder objects enter
 * themselves on construction and leave on destruction, while removeWorkLeft() takes over whatever
 * is still entered.
 */
#include "platform/os/work_paths.h"

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

namespace tav::os {
namespace {

struct Held {
  std::mutex m;
  std::vector<std::string> paths;
  std::vector<int> groups;
};

// Never destroyed: threads still running at exit may hold work.
Held& held() {
  static Held* h = new Held;
  return *h;
}

template <class T>
void forget(std::vector<T>& v, const T& x) {
  // Erases one match only, so a path held twice stays held until both holders are gone. A value
  // removeWorkLeft() already took is simply not found.
  if (auto it = std::find(v.begin(), v.end(), x); it != v.end()) v.erase(it);
}

}  // namespace

WorkPath::WorkPath(std::string path) : path_(std::move(path)) {
  std::lock_guard<std::mutex> g(held().m);
  held().paths.push_back(path_);
}

WorkPath::~WorkPath() {
  std::lock_guard<std::mutex> g(held().m);
  forget(held().paths, path_);
}

WorkProcess::WorkProcess(int group) : group_(group) {
  std::lock_guard<std::mutex> g(held().m);
  held().groups.push_back(group_);
}

WorkProcess::~WorkProcess() {
  std::lock_guard<std::mutex> g(held().m);
  forget(held().groups, group_);
}

void removeWorkLeft() {
  std::vector<std::string> paths;
  std::vector<int> groups;
  {
    std::lock_guard<std::mutex> g(held().m);
    // Swapped out under the lock, so the slow deletion below does not block holders.
    paths.swap(held().paths);
    groups.swap(held().groups);
  }
  // The processes first: a converter still running writes into its
  // directory.
  for (int group : groups)
    if (group > 0) ::kill(-group, SIGKILL);
  for (const std::string& p : paths) {
    std::error_code ec;
    // With an error code, one failed removal does not stop the rest.
    std::filesystem::remove_all(p, ec);
  }
}

}  // namespace tav::os
