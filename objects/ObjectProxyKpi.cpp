// The option lists of the KPI ticket screens.
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;

// Requests an option list by type and job, and parses each object under "Result" into a
// ProjectObjRecord; a refusal calls the same completion without a list, and too many rows call the
// error callback.
void ObjectProxy::getListOptionResWithType(const std::string& type, const std::string& idJob,
                                           ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    httpGet("KPI_OptionRes", {type, idJob}, AnswerPattern::sharedCheck,
            acceptList<ProjectObjRecord>(completion, ProjectObjRecord::pasreDataKPIListRecord,
                                         SuccessMessage::envelope),
            refuseList<ProjectObjRecord>(completion), std::move(errorHandler));
}
