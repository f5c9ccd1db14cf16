$jdata[{{FIELD}}] ?? null
