#pragma once
// Search answers shaped like the hub's real ones. The model list carries no
// "author" and no "description"; the dataset list does carry "author".

namespace kv::test {

inline constexpr const char* kRealModelList = R"([
  {"_id": "661e8c1f4f5a2b0012ab34cd", "id": "meta-llama/Meta-Llama-3-8B", "likes": 6021,
   "trendingScore": 12, "private": false, "downloads": 1734467,
   "tags": ["transformers", "safetensors", "llama", "text-generation", "en"],
   "pipeline_tag": "text-generation", "library_name": "transformers",
   "createdAt": "2024-04-17T09:35:16.000Z", "modelId": "meta-llama/Meta-Llama-3-8B"},
  {"_id": "621ffdc036468d709f17434d", "id": "gpt2", "likes": 2811, "trendingScore": 0,
   "private": false, "downloads": 0, "tags": [], "library_name": "transformers",
   "createdAt": "2022-03-02T23:29:04.000Z", "modelId": "gpt2"}
])";

inline constexpr const char* kRealDatasetList = R"([
  {"_id": "621ffdd236468d709f181d58", "id": "Salesforce/wikitext", "author": "Salesforce",
   "disabled": false, "gated": false, "lastModified": "2024-01-04T16:49:18.000Z",
   "likes": 463, "trendingScore": 4, "private": false, "sha": "b08601e",
   "description": "The WikiText language modeling dataset ...", "downloads": 1091374,
   "tags": ["task_categories:text-generation", "language:en"],
   "createdAt": "2022-03-02T23:29:22.000Z", "key": ""}
])";

}  // namespace kv::test
