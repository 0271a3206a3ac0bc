#pragma once

#include <QString>

// The throwaway folder that stands in for the user's home during a test run.
// TestMain points BELLWICK_HOME at it before any test starts.
namespace TestHome {
QString path();
}
