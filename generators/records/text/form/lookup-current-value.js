Dravona.current_{{FIELD}}__RAND__.value
