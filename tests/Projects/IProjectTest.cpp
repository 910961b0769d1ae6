/*
 * Applies the value-record and moving-record suites to IProject, using the samples its
 * RecordTraits specialisation provides.
 */
#include <KestrelCore/Projects/IProject.h>

#include "ProjectTraits.h"

#include <string>
#include <tuple>
#include <vector>

namespace kestrel_test {

using kestrel::IProject;

using Projects = testing::Types<IProject>;
INSTANTIATE_TYPED_TEST_SUITE_P(Project, ValueRecordTest, Projects);
INSTANTIATE_TYPED_TEST_SUITE_P(Project, MovingRecordTest, Projects);

} // namespace kestrel_test
