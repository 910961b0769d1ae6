/*
 * Runs the value-record and moving-record suites over the curve and its definition; the checks
 * come from those suites and the samples from the RecordTraits specialisations included here.
 */
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurveDefinition.h>

#include "PerformanceCurveTraits.h"

#include <string>
#include <tuple>
#include <vector>

namespace kestrel_test {

using kestrel::IPerformanceCurve;
using kestrel::IPerformanceCurveDefinition;

using Curves = testing::Types<IPerformanceCurveDefinition, IPerformanceCurve>;
INSTANTIATE_TYPED_TEST_SUITE_P(Curve, ValueRecordTest, Curves);
INSTANTIATE_TYPED_TEST_SUITE_P(Curve, MovingRecordTest, Curves);

} // namespace kestrel_test
