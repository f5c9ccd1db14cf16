$cacheJson(['id' => {{SAVED}}, 'value' => {{SAVED}}, 'text' => {{SHOWN}}])
