// A store with a year of generated items for the extraction benchmark, opened as the process-wide host
// application (as the command line opens the profile).
#pragma once

#include "bench/reports/benchdata.h"
#include "platform/registry/regional.h"

#include <filesystem>
#include <memory>

namespace horalux::bench {

class BenchStore {
  public:
    // Builds "horalux.pst" in `folder` with `scale` items; the registry scopes are kept in `folder` too.
    BenchStore(const std::filesystem::path& folder, const BenchScale& scale);
    ~BenchStore();
    const base::RegionalSettings& regional() const { return m_regional; }
    double secondsToBuild() const { return m_seconds; }

  private:
    struct Session;
    base::RegionalSettings m_regional;
    std::unique_ptr<Session> m_session;
    double m_seconds = 0;
};

}  // namespace horalux::bench
