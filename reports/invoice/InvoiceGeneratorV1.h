#pragma once

// The older invoice window lives with its generation in reports/invoice_v1.
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
