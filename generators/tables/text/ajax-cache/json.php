$cacheJson({{VALUE}})
