				if(typeof({{FIELD}}_reload__RAND__) == 'function') {{FIELD}}_reload__RAND__();
