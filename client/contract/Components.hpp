#pragma once

// Everything the service's API document declares under Components: the schemas, the reusable
// responses and headers, and two namespaces the document leaves empty (its parameters and request
// bodies are declared with each operation).

#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/DeviceRecords.hpp"
#include "client/contract/FreeFormRecords.hpp"
#include "client/contract/Headers.hpp"
#include "client/contract/Meta.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/ProblemRecords.hpp"
#include "client/contract/Responses.hpp"
#include "client/contract/State.hpp"

namespace Components::Parameters {}
namespace Components::RequestBodies {}
