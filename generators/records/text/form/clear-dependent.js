if(Dravona.current_{{FIELD}}__RAND__) { Dravona.current_{{FIELD}}__RAND__.value = ''; Dravona.current_{{FIELD}}__RAND__.text = ''; }
