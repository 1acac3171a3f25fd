/*
 * Turns a task-list answer into a response object by running its rows through the shared list
 * parser.
 */
#include "objects/NgoaiViResponse.h"

#include <nlohmann/json.hpp>

#include "objects/ParseRecord.h"

std::shared_ptr<NgoaiViResponse> NgoaiViResponse::parseModel(const nlohmann::json& result) {
    auto response = std::make_shared<NgoaiViResponse>();
    response->setArrayListObject(ParseRecord::parseList<CheckListRecord>(result, CheckListRecord::parseModel));
    return response;
}
